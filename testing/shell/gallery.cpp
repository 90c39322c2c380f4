// The settings dialog as the user meets it, one picture per tab:
//   rizive-settings-gallery PREFIX   (writes PREFIX-0.png ... PREFIX-3.png)
// The settings live in a temporary INI file. Run it under an X server (or the offscreen platform) in
// the application's look.
#include "browser/shell/SettingsDialog.h"
#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "widgets/style/CorvanelStyle.h"
#include "widgets/toolbar/QuarnToolbar.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: rizive-settings-gallery PREFIX\n");
        return 2;
    }
    CorvanelStyle::installOnApplication();

    QTemporaryDir folder;
    Settings::instance()->installStore(Settings::Level::Local,
                                       std::make_unique<Core::IniSettingsStore>(folder.filePath("gallery.ini")));
    Settings::instance()->setCurrentLevel(Settings::Level::Local);

    QuarnToolbar toolbar(nullptr, 0);
    SettingsDialog dialog(nullptr, &toolbar);
    dialog.show();
    bool saved = true;
    for (int tab = 0; tab < 4; ++tab) {
        dialog.setCurrentTab(tab);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        saved = dialog.grab().save(QStringLiteral("%1-%2.png").arg(QString::fromLocal8Bit(argv[1])).arg(tab)) && saved;
    }
    Settings::instance()->shutdown();
    return saved ? 0 : 1;
}
