#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What one run of the batch tool gave: its exit code and what it wrote to both streams.
struct CliResult {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs zitavo-cli in the folder with the arguments, input on its standard input. With a format
// file path, the tool reads that one instead of the user's own.
inline CliResult runCli(const QString &folder, const QStringList &args, const QByteArray &input = QByteArray(),
                        const QString &formatFile = QString())
{
    QProcess p;
    p.setWorkingDirectory(folder);
    if (!formatFile.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZITAVO_FORMAT_FILE"), formatFile);
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral(ZITAVO_CLI_PATH), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}
