#pragma once

#include <QHash>
#include <QString>

namespace zitavo {

// A fixture of the CSL processor test suite in its human-readable layout: sections such as
// MODE, RESULT, CSL, INPUT, CITATION-ITEMS and CITATIONS between >>== NAME ==>> and
// <<== NAME ==<< lines. run() renders it the way the suite's RESULT section writes it.
class CslFixture {
public:
    bool load(const QString &path, QString *error);
    bool parse(const QString &text, QString *error);
    QString section(const QString &name) const { return m_sections.value(name); }
    bool has(const QString &name) const { return m_sections.contains(name); }
    QString expected() const { return section(QStringLiteral("RESULT")); }
    // The rendered result; false with a message when the fixture cannot be run.
    bool run(QString *result, QString *error) const;

private:
    QHash<QString, QString> m_sections;
};

} // namespace zitavo
