#include "editor/CommandLineTool.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    korvane::CommandLineTool tool(out, err);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const int code = tool.run(args);
    out.flush();
    err.flush();
    return code;
}
