#pragma once

#include "library/LiteratureRecord.h"

#include <QString>
#include <array>

namespace zitavo {

// How the field-format import reads the source line: split like a MEDLINE source, split like
// a Biological Abstracts source, or source, issue, year, page and storage on lines of their own.
enum class SourceMode { MedlineLike = 0, BaLike = 1, ExtraFields = 2 };

// The nine tags of the field-format import and its source mode. The tags are kept in the
// order of the tag boxes on the import panel (box 0 the title ... box 8 the abstract).
struct FieldTags {
    enum Box { TitleBox, AuthorBox, SourceBox, IssueBox, YearBox, PageBox, StorageBox, KeywordsBox, AbstractBox };
    static constexpr int kBoxCount = 9;

    std::array<QString, kBoxCount> tags = defaultTags();
    SourceMode mode = SourceMode::MedlineLike;

    static std::array<QString, kBoxCount> defaultTags()
    {
        return {QStringLiteral("TI:"), QStringLiteral("AU:"),   QStringLiteral("SO:"),
                QStringLiteral("IS:"), QStringLiteral("PY:"),   QStringLiteral("PA:"),
                QStringLiteral("TL:"), QStringLiteral("MESH:"), QStringLiteral("AB:")};
    }
    // The label beside each tag box.
    static const std::array<QString, kBoxCount> &labels()
    {
        static const std::array<QString, kBoxCount> l{
            QStringLiteral("as Title"),   QStringLiteral("as Authors"),  QStringLiteral("as Source"),
            QStringLiteral("as Issue"),   QStringLiteral("as Year"),     QStringLiteral("as Page"),
            QStringLiteral("as Storage"), QStringLiteral("as Keywords"), QStringLiteral("as Abstract")};
        return l;
    }
    static Field boxField(int box)
    {
        static constexpr Field fields[kBoxCount] = {Field::Title,   Field::Author,   Field::Source,
                                                    Field::Issue,   Field::Year,     Field::Page,
                                                    Field::Storage, Field::Keywords, Field::Abstract};
        return fields[box];
    }
    // The boxes for issue, year and page are shown only in the mode "Extra Fields".
    static bool boxVisible(int box, SourceMode mode)
    {
        return mode == SourceMode::ExtraFields || (box != IssueBox && box != YearBox && box != PageBox);
    }
};

} // namespace zitavo
