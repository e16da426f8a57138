#include "tools/drive/VariantChannel.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

static_assert(std::is_trivially_copyable_v<CarState>, "states are sent as their bytes");

/// Written once the buffer holds this much: a frame of two cars is about
/// 130 bytes, and a drive makes thousands of them a second.
constexpr size_t flushAt = 64 * 1024;
/// A message holds at most this much: 1000 cars' states.
constexpr std::uint32_t largestPayload = 1000 * sizeof(CarState) + 64;

template <class T> void append(std::string& s, const T& value)
{
    s.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T> T read(const char*& at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

} // namespace

bool VariantChannel::put(Kind kind, const std::string& payload, bool now)
{
    buffer += static_cast<char>(kind);
    append(buffer, static_cast<std::uint32_t>(payload.size()));
    buffer += payload;
    return (!now && buffer.size() < flushAt) || flush();
}

bool VariantChannel::flush()
{
    size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    buffer.clear();
    return true;
}

bool VariantChannel::stepStarts(size_t step)
{
    std::string payload;
    append(payload, static_cast<std::uint64_t>(step));
    return put(Kind::StepStarts, payload, false);
}

bool VariantChannel::frame(long frame, const std::vector<CarState>& cars, int active)
{
    std::string payload;
    append(payload, static_cast<std::int64_t>(frame));
    append(payload, static_cast<std::int32_t>(active));
    for (const CarState& s : cars)
        append(payload, s);
    return put(Kind::Frame, payload, false);
}

bool VariantChannel::failed(const std::string& what)
{
    return put(Kind::Failed, what.substr(0, 1000), true);
}

bool VariantChannel::ended()
{
    return put(Kind::Ended, "", true);
}

bool VariantChannel::take(const char* bytes, size_t count, std::vector<Message>& out)
{
    buffer.append(bytes, count);
    constexpr size_t head = 1 + sizeof(std::uint32_t);
    size_t at = 0;
    while (buffer.size() - at >= head) {
        const char* p = buffer.data() + at;
        const Kind kind = static_cast<Kind>(*p++);
        const std::uint32_t size = read<std::uint32_t>(p);
        if (size > largestPayload)
            return false;
        if (buffer.size() - at < head + size)
            break;
        Message m;
        m.kind = kind;
        switch (kind) {
        case Kind::StepStarts:
            if (size != sizeof(std::uint64_t))
                return false;
            m.step = static_cast<size_t>(read<std::uint64_t>(p));
            break;
        case Kind::Failed:
            m.text.assign(p, size);
            break;
        case Kind::Frame: {
            constexpr size_t fixed = sizeof(std::int64_t) + sizeof(std::int32_t);
            if (size < fixed || (size - fixed) % sizeof(CarState) != 0)
                return false;
            m.frame = static_cast<long>(read<std::int64_t>(p));
            m.active = read<std::int32_t>(p);
            m.cars.resize((size - fixed) / sizeof(CarState));
            for (CarState& s : m.cars)
                s = read<CarState>(p);
            break;
        }
        case Kind::Ended:
            break;
        default:
            return false;
        }
        out.push_back(std::move(m));
        at += head + size;
    }
    buffer.erase(0, at);
    return true;
}
