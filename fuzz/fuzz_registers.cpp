// The register files and sets on arbitrary input. The input, cut at the unit separator 0x1F, is
// the keyword register file, the source register file, then field texts that are fed in turn to
// addKeywordsToSet and addSourceToSet. The set's index answers every membership question as the
// plain text search does, every entry added is a member, and the files read back as written.
#include "FuzzSupport.h"

#include "base/StatusModel.h"
#include "registers/RegisterEntries.h"
#include "registers/RegisterFiles.h"
#include "registers/Registers.h"

using namespace zitavo;

namespace {

constexpr int kMaxProbes = 200;

bool containsByText(const RegisterSet &set, const QString &entry)
{
    return set.text().contains(u'\\' + entry + u'\\');
}

void checkMembership(const RegisterSet &set, const QStringList &probes)
{
    for (const QString &probe : probes.mid(0, kMaxProbes))
        FUZZ_CHECK(set.contains(probe) == containsByText(set, probe));
}

bool fitsOneLine(const QString &text)
{
    return !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(QChar(0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArrayView> parts = fuzz::partsOf(fuzz::bytesOf(data, size), 64);
    const QString library = fuzz::scratchPath(QStringLiteral("lib.mdb"));
    fuzz::writeBytes(RegisterFiles::registerFilePath(library, QStringLiteral("key")), parts.value(0));
    fuzz::writeBytes(RegisterFiles::registerFilePath(library, QStringLiteral("src")), parts.value(1));

    fuzz::QuietPort port;
    StatusModel status;
    Registers registers(port, status);
    registers.loadRegisterFiles(library);
    QStringList probes = RegisterSet::listEntries(registers.keywordSet().text());
    for (int i = 2; i < parts.size(); ++i) {
        const QString text = TextCodec::decode(parts.at(i));
        probes.append(text);
        const RegisterKind kind = i % 2 == 0 ? RegisterKind::Keywords : RegisterKind::Sources;
        // A set text that the program wrote ends with a backslash (or is empty); behind any other
        // (a file cut short elsewhere) the first entry added joins the text's last one.
        const bool closed = registers.set(kind).isEmpty() || registers.set(kind).text().endsWith(u'\\');
        if (kind == RegisterKind::Keywords) {
            registers.addKeywordsToSet(text);
            for (const QString &keyword : RegisterEntries::keywords(text))
                FUZZ_CHECK(!closed || registers.keywordSet().contains(keyword));
        } else {
            registers.addSourceToSet(text);
            FUZZ_CHECK(!closed || registers.sourceSet().contains(RegisterEntries::source(text)));
        }
    }
    checkMembership(registers.keywordSet(), probes);
    checkMembership(registers.sourceSet(), probes);
    // A set built by appending answers like one built from the whole text at once.
    RegisterSet rebuilt;
    rebuilt.setText(registers.keywordSet().text());
    checkMembership(rebuilt, probes);

    const QString copy = fuzz::scratchPath(QStringLiteral("copy.mdb"));
    FUZZ_CHECK(registers.writeRegisterFiles(copy));
    Registers again(port, status);
    again.loadRegisterFiles(copy);
    for (RegisterKind kind : {RegisterKind::Keywords, RegisterKind::Sources})
        if (fitsOneLine(registers.set(kind).text()))
            FUZZ_CHECK(again.set(kind).text() == registers.set(kind).text());
    return 0;
}
