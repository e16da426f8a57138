#include "app/ProgramSettings.h"

#include "app/CarDescriptionText.h"
#include "app/CarField.h"
#include "app/CarFieldTable.h"
#include "app/CarTuning.h"
#include "app/base/OutputFile.h"

#include <algorithm>

SettingsAccess programSettings(CarTuning& tuning)
{
    SettingsAccess access;
    access.fields = [] {
        std::vector<SettingsAccess::Field> fields;
        for (const CarField& f : CarField::all()) {
            SettingsAccess::Field s;
            s.name = f.name;
            s.group = f.name.substr(0, f.name.rfind('.'));
            const auto& tables = CarFieldTable::all();
            const auto table =
                std::find_if(tables.begin(), tables.end(),
                             [&](const CarFieldTable& t) { return s.group == t.name; });
            s.groupAbout = table != tables.end() ? table->about : "";
            s.unit = f.unit;
            s.about = f.about;
            s.low = f.low;
            s.high = f.high;
            s.aboveLow = f.aboveLow;
            s.whole = f.whole;
            s.live = f.live;
            fields.push_back(s);
        }
        return fields;
    };
    access.value = [&tuning](const std::string& name) {
        const CarField* f = CarField::find(name);
        return f != nullptr ? f->get(tuning.rebuild()) : 0.0;
    };
    access.change = [&tuning](const std::string& name, double value, std::string& why) {
        return tuning.request(name, value, why);
    };
    access.save = [&tuning](const std::string& path, std::string& error) {
        OutputFile file;
        return file.open(path, error) &&
               file.write(CarDescriptionText::of(tuning.rebuild()), error) && file.commit(error);
    };
    return access;
}
