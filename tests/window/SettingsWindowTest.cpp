// The settings window (F3) on the program's car description, in this
// process on a private X server: a change of a field reaches the
// description the next build uses, and "Save as..." writes it to a new
// file, and replaces a file that exists only once the replacing is
// confirmed.

#include "window/SettingsWindow.h"
#include "app/CarDescriptionReader.h"
#include "app/CarTuning.h"
#include "app/ProgramSettings.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/FileText.h"
#include "tests/window/WindowToolkit.h"
#include "tools/xharness/TemporaryFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

/// What a person does in the next modal window Qt opens (the file dialog,
/// the question whether to replace a file), once it is open.
void whenModal(const std::function<void(QWidget*)>& act)
{
    QTimer::singleShot(50, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            whenModal(act);
            return;
        }
        act(modal);
    });
}

/// Answers the question whether to replace a file: Yes or No.
void answer(QWidget* modal, QMessageBox::StandardButton button)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr) << "a " << modal->metaObject()->className() << ", not the question";
    box->button(button)->click();
}

TEST(SettingsWindow, SaveAsWritesANewFileAndReplacesOneOnlyOnceConfirmed)
{
    ASSERT_NE(WindowToolkit::shared("settings_window_tests").window, nullptr);
    scene_test::DemoScene demo;
    CarTuning tuning(*demo.world, *demo.scene);
    SettingsWindow window(programSettings(tuning));
    TemporaryFolder folder("tolvane-settings");
    window.setSaveFolder(folder.path());
    window.toggle();

    // A live field and one that needs the cars built again, set as a
    // person sets them: each goes into what a save writes.
    auto* torque = window.findChild<QDoubleSpinBox*>();
    ASSERT_NE(torque, nullptr);
    ASSERT_EQ(torque->accessibleName().toStdString(), "car.drive.torque");
    torque->setValue(340);
    for (QDoubleSpinBox* box : window.findChildren<QDoubleSpinBox*>())
        if (box->accessibleName() == "car.wheel_radius")
            box->setValue(1.25);
    QPushButton* save = nullptr;
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == "Save as...")
            save = button;
    ASSERT_NE(save, nullptr);

    // The dialog opens in the folder given; a name is typed into it.
    auto saveAs = [&](const std::string& name, const std::function<void(QWidget*)>& then) {
        whenModal([name, then](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            auto* typed = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(typed, nullptr) << "the dialog has no name to type into";
            typed->setText(QString::fromStdString(name));
            if (then)
                whenModal([then, dialog](QWidget* next) {
                    then(next);
                    // Told not to replace, the dialog stays open.
                    if (dialog->isVisible())
                        dialog->reject();
                });
            static_cast<QDialog*>(dialog)->accept(); // as the dialog's Save button does
        });
        save->click();
    };

    // A new name.
    const std::string saved = folder / "mine.toml";
    saveAs("mine.toml", {});
    CarDescriptionReader reader;
    ASSERT_TRUE(reader.readFile(saved)) << reader.error().text();
    EXPECT_EQ(reader.description().car.driveTorque, 340.0f);
    EXPECT_EQ(reader.description().car.wheelRadius, 1.25f);
    // The window's change of a live field waits for the next step; the
    // other waits for the cars to be built again.
    EXPECT_TRUE(tuning.hasPending());
    EXPECT_EQ(tuning.current().car.wheelRadius, CarDescription().car.wheelRadius);

    // A file that exists: kept when the question is answered no, replaced
    // when it is answered yes.
    const std::string older = folder / "older.toml";
    std::ofstream(older) << "# somebody's own car\n";
    saveAs("older.toml", [](QWidget* q) { answer(q, QMessageBox::No); });
    EXPECT_EQ(fileText(older), "# somebody's own car\n");
    saveAs("older.toml", [](QWidget* q) { answer(q, QMessageBox::Yes); });
    EXPECT_EQ(fileText(older), fileText(saved));
    window.toggle();
}

} // namespace
