// Every fixture of the CSL processor test suite (../shared/csl-tests beside the source tree),
// run in this one process. Fixtures listed in tests/data/csl/failing.txt (one a line, with the
// reason after a tab) may fail; any other failure fails the test, and listed fixtures that
// pass now are reported so they can leave the list.
#include "styles/CslFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace zitavo;

class TestCslFixtures : public QObject {
    Q_OBJECT
private slots:
    void suite();
};

static QString fixtureFolder()
{
    const QString env = qEnvironmentVariable("ZITAVO_CSL_TESTS");
    if (!env.isEmpty())
        return env;
    return QDir(QStringLiteral(ZITAVO_SOURCE_DIR)).absoluteFilePath(QStringLiteral("../shared/csl-tests"));
}

void TestCslFixtures::suite()
{
    const QDir dir(fixtureFolder());
    const QStringList files = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    if (!dir.exists() || files.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no CSL fixtures in %1").arg(dir.path())));
    QFile listFile(QStringLiteral(ZITAVO_TEST_DATA "/csl/failing.txt"));
    QHash<QString, QString> known;
    if (listFile.open(QIODevice::ReadOnly)) {
        for (const QString &line : QString::fromUtf8(listFile.readAll()).split(u'\n')) {
            if (line.trimmed().isEmpty() || line.startsWith(u'#'))
                continue;
            known.insert(line.section(u'\t', 0, 0).trimmed(), line.section(u'\t', 1));
        }
    }
    QStringList unexpected, nowPassing;
    int passed = 0;
    // ZITAVO_CSL_ONLY=prefix shows every failure of the fixtures whose names start with it
    const QString only = qEnvironmentVariable("ZITAVO_CSL_ONLY");
    const bool verbose = qEnvironmentVariableIsSet("ZITAVO_CSL_VERBOSE") || !only.isEmpty();
    for (const QString &name : files) {
        const QString id = name.chopped(4);
        if (!only.isEmpty() && !id.startsWith(only))
            continue;
        CslFixture fixture;
        QString error, result;
        bool ok = fixture.load(dir.filePath(name), &error) && fixture.run(&result, &error);
        ok = ok && result == fixture.expected();
        if (ok)
            ++passed;
        if (ok && known.contains(id))
            nowPassing << id;
        if (!ok && !known.contains(id))
            unexpected << id;
        if (!ok && verbose && (!only.isEmpty() || !known.contains(id))) {
            qWarning("%s\n--- expected\n%s\n--- got\n%s%s", qPrintable(id), qPrintable(fixture.expected()),
                     qPrintable(result), qPrintable(error));
        }
    }
    qInfo("%d of %d fixtures pass", passed, int(files.size()));
    if (!nowPassing.isEmpty())
        qInfo("listed as failing but passing now (take them off tests/data/csl/failing.txt): %s",
              qPrintable(nowPassing.join(u' ')));
    if (!unexpected.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1 fixtures fail that are not listed: %2")
                             .arg(unexpected.size())
                             .arg(unexpected.join(u' '))));
}

QTEST_GUILESS_MAIN(TestCslFixtures)
#include "tst_cslfixtures.moc"
