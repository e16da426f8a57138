#include "tools/support/OdeMessages.h"

#include <ode/error.h>

#include <cassert>
#include <cstdarg>
#include <cstdio>

namespace {

long messages = 0;
std::string firstMessage;
bool counting = false;

void countMessage(int number, const char* format, va_list arguments)
{
    if (messages++ == 0) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, arguments);
        firstMessage = "ODE message " + std::to_string(number) + ": " + text;
    }
}

} // namespace

OdeMessages::OdeMessages()
{
    assert(!counting && "one counter at a time");
    counting = true;
    messages = 0;
    firstMessage.clear();
    dSetMessageHandler(countMessage);
}

OdeMessages::~OdeMessages()
{
    dSetMessageHandler(nullptr);
    counting = false;
}

long OdeMessages::count() const
{
    return messages;
}

std::string OdeMessages::first() const
{
    return firstMessage;
}
