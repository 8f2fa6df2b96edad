/*
 * Picks the writer class for a format and translates between formats, their names and their file
 * extensions. create() has its own switch while the two lookups share the table kFormats, so a new
 * format needs an entry in both.
 */
#include "RecordWriter.h"

#include "JsonLinesWriter.h"
#include "LibraryWriter.h"
#include "MedlineWriter.h"
#include "SqlScriptWriter.h"

namespace zitavo::bench {

namespace {
struct FormatInfo {
    RecordWriter::Format format;
    const char *name;
    // Without the point, which BenchLibraries::fileName() puts in front.
    const char *extension;
};
constexpr FormatInfo kFormats[] = {
    {RecordWriter::Format::Library, "library", "mdb"},
    {RecordWriter::Format::JsonLines, "json", "jsonl"},
    {RecordWriter::Format::SqlScript, "sql", "sql"},
    {RecordWriter::Format::Medline, "medline", "txt"},
};
} // namespace

std::unique_ptr<RecordWriter> RecordWriter::create(Format format)
{
    // There is no default label, so a compiler can warn about a format without a case.
    switch (format) {
    case Format::Library:
        return std::make_unique<LibraryWriter>();
    case Format::JsonLines:
        return std::make_unique<JsonLinesWriter>();
    case Format::SqlScript:
        return std::make_unique<SqlScriptWriter>();
    case Format::Medline:
        return std::make_unique<MedlineWriter>();
    }
    return nullptr;
}

bool RecordWriter::formatFromName(const QString &name, Format &format)
{
    // The name must match exactly, including case; format keeps its value when none does.
    for (const FormatInfo &f : kFormats)
        if (name == QLatin1String(f.name)) {
            format = f.format;
            return true;
        }
    return false;
}

QString RecordWriter::extension(Format format)
{
    for (const FormatInfo &f : kFormats)
        if (f.format == format)
            return QString::fromLatin1(f.extension);
    return QString();
}

} // namespace zitavo::bench
