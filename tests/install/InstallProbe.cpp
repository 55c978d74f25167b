// SPDX-License-Identifier: GPL-3.0-or-later
// Run from an installed tree by install_test.sh: shows what the installed program would do
// with its configuration and its icon.
//   korvane-install-probe language          the configuration read and its language
//   korvane-install-probe language NAME     chooses NAME and writes the configuration back
//                                           as the editor does when it closes
//   korvane-install-probe icon NAME         the sizes of the theme icon NAME, one a line
// Output: the path of the configuration, a tab and the language; or the icon's sizes.
#include "editor/ConfigurationFile.h"
#include "text/TokenUtils.h"
#include "util/Error.h"

#include <QGuiApplication>
#include <QIcon>
#include <QTextStream>
#include <cstdio>
#include <memory>

using namespace korvane;

namespace {

int language(const QStringList& args, QTextStream& out, QTextStream& err)
{
    ConfigurationFile configuration;
    configuration.load(ConfigurationFile::defaultPath());
    if (args.size() > 2) {
        TokenUtils::SetValue(configuration.tree(), QStringLiteral("Language Default"),
                             OptionValue(args.at(2)), true, false);
        if (!configuration.save()) {
            err << "not written: " << configuration.path() << '\n';
            return 1;
        }
    }
    const OptionValue chosen = TokenUtils::GetValue(
        configuration.tree(), QStringLiteral("Language Default"), OptionValue(QString()));
    out << configuration.path() << '\t' << TokenUtils::GetText(chosen, 0, false) << '\n';
    return 0;
}

int icon(const QStringList& args, QTextStream& out)
{
    const QIcon found = QIcon::fromTheme(args.at(2));
    for (const QSize& size : found.availableSizes())
        out << size.width() << 'x' << size.height() << '\n';
    return found.isNull() ? 1 : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        if (args.size() >= 2 && args.at(1) == QLatin1String("language") && args.size() <= 3) {
            QCoreApplication app(argc, argv);
            return language(args, out, err);
        }
        if (args.size() == 3 && args.at(1) == QLatin1String("icon")) {
            QGuiApplication app(argc, argv);
            return icon(args, out);
        }
    } catch (const Error& e) {
        err << "error " << e.number() << ": " << e.description() << '\n';
        return 1;
    }
    err << "usage: korvane-install-probe language [NAME] | icon NAME\n";
    return 2;
}
