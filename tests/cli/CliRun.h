#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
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

// Runs zitavo-cli in the folder with the arguments, input on its standard input and these
// environment variables set over the test's own.
inline CliResult runCliWithEnvironment(const QString &folder, const QStringList &args, const QByteArray &input,
                                       const QList<QPair<QString, QString>> &variables)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    if (!variables.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto &v : variables)
            env.insert(v.first, v.second);
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral(ZITAVO_CLI_PATH), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// Runs zitavo-cli in the folder with the arguments, input on its standard input. With a format
// file path, the tool reads that one instead of the user's own.
inline CliResult runCli(const QString &folder, const QStringList &args, const QByteArray &input = QByteArray(),
                        const QString &formatFile = QString())
{
    QList<QPair<QString, QString>> variables;
    if (!formatFile.isEmpty())
        variables.append({QStringLiteral("ZITAVO_FORMAT_FILE"), formatFile});
    return runCliWithEnvironment(folder, args, input, variables);
}
