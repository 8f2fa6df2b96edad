/*
 * Gives an SQLite connection the functions and the collation that criteria queries call, and reads
 * back the packed value that one of them returns. registerCriteriaFunctions() hands SQLite the
 * callbacks of the unnamed namespace, which SQLite then runs while it evaluates a statement.
 * Matching and comparing are left to LikePattern and CriteriaFold, so the callbacks mainly move
 * bytes and hand over memory. packTextsFunction() and unpackTexts() share one byte layout and must
 * be changed together.
 */
#include "library/CriteriaFunctions.h"

#include "library/CriteriaFold.h"
#include "library/LikePattern.h"

#include "base/TextCodec.h"

#include <QString>
#include <sqlite3.h>

#include <cstring>
#include <string>

namespace zitavo {

namespace {

void deletePattern(void *pattern)
{
    delete static_cast<LikePattern *>(pattern);
}

// Without a kept pattern the call compiles one, matches with it and only then gives it to SQLite,
// which frees it through deletePattern(). Until that hand-over this function owns it, so an early
// return has to delete it.
void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 2) {
        sqlite3_result_error(ctx, "zitavo_like needs a pattern and a text", -1);
        return;
    }
    // The pattern is compiled once per statement and kept as auxiliary data while the
    // bound value stays the same.
    auto *pattern = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 0));
    LikePattern *fresh = nullptr;
    if (!pattern) {
        // The text is asked for before its length: sqlite3_value_text() may convert the value, and
        // sqlite3_value_bytes() then counts the converted bytes.
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        const int length = sqlite3_value_bytes(argv[0]);
        fresh = new LikePattern;
        QString why;
        if (!fresh->compile(TextCodec::fromUtf8(QByteArrayView(bytes, length)), &why)) {
            delete fresh;
            const QByteArray message = why.toUtf8();
            sqlite3_result_error(ctx, message.constData(), int(message.size()));
            return;
        }
        pattern = fresh;
    }

    bool hit;
    if (argc == 2) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
        const int length = sqlite3_value_bytes(argv[1]);
        hit = pattern->matchesUtf8(text ? text : "", size_t(text ? length : 0));
    } else {
        // The texts of a join are matched as one; the buffer keeps its memory between rows.
        thread_local std::string joined;
        joined.clear();
        // No separator is put between the texts, so "ab" and "cd" are searched as "abcd" and a
        // match may span both. A NULL adds nothing.
        for (int i = 1; i < argc; ++i) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[i]));
            if (text)
                joined.append(text, size_t(sqlite3_value_bytes(argv[i])));
        }
        hit = pattern->matchesUtf8(joined.data(), joined.size());
    }
    sqlite3_result_int(ctx, hit ? 1 : 0);
    // SQLite may free the data at once, so this comes last.
    if (fresh)
        sqlite3_set_auxdata(ctx, 0, fresh, deletePattern);
}

// Each text as its length in four bytes (host order: the value lives only while the process
// reads it) followed by its UTF-8 bytes.
void packTextsFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    sqlite3_uint64 size = 0;
    for (int i = 0; i < argc; ++i)
        size += sizeof(quint32) + sqlite3_uint64(sqlite3_value_bytes(argv[i]));
    char *packed = static_cast<char *>(sqlite3_malloc64(size));
    if (!packed) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    char *at = packed;
    for (int i = 0; i < argc; ++i) {
        const auto *text = sqlite3_value_text(argv[i]);
        const quint32 length = text ? quint32(sqlite3_value_bytes(argv[i])) : 0;
        // The lengths were asked for above; a value read differently now would not fit.
        if (sqlite3_uint64(at - packed) + sizeof length + length > size) {
            sqlite3_free(packed);
            sqlite3_result_error(ctx, "zitavo_texts: a text changed its length", -1);
            return;
        }
        std::memcpy(at, &length, sizeof length);
        at += sizeof length;
        if (text && length > 0)
            std::memcpy(at, text, length);
        at += length;
    }
    // Ownership of the buffer passes to SQLite, which releases it with sqlite3_free(); hence it
    // has to come from sqlite3_malloc64().
    sqlite3_result_blob64(ctx, packed, sqlite3_uint64(at - packed), sqlite3_free);
}

void indexTextFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *value = argv[0];
    const int type = sqlite3_value_type(value);
    const void *bytes = nullptr;
    if (type == SQLITE_TEXT)
        bytes = sqlite3_value_text(value);
    else if (type == SQLITE_BLOB)
        bytes = sqlite3_value_blob(value);
    const int length = bytes ? sqlite3_value_bytes(value) : 0;
    // Numbers and NULL leave bytes null and length 0, so they take this way out together with
    // empty values and those without a NUL byte.
    if (length == 0 || !std::memchr(bytes, 0, size_t(length))) {
        sqlite3_result_value(ctx, value);
        return;
    }
    const sqlite3_uint64 size = 3 + sqlite3_uint64(length);
    char *marked = static_cast<char *>(sqlite3_malloc64(size));
    if (!marked) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    // A value of 5 bytes such as "ab", NUL, "cd" becomes 8 bytes: three of value 1, then the 5 as
    // they were. A blob comes out as text too.
    std::memset(marked, 1, 3);
    std::memcpy(marked + 3, bytes, size_t(length));
    sqlite3_result_text64(ctx, marked, size, sqlite3_free, SQLITE_UTF8);
}

int collate(void *, int aLength, const void *a, int bLength, const void *b)
{
    return CriteriaFold::compareUtf8(static_cast<const char *>(a), size_t(aLength), static_cast<const char *>(b),
                                     size_t(bLength));
}

} // namespace

bool registerCriteriaFunctions(sqlite3 *db)
{
    if (!db)
        return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    const int rcLike = sqlite3_create_function_v2(db, kCriteriaLikeFunction, -1, flags, nullptr, likeFunction, nullptr,
                                                  nullptr, nullptr);
    const int rcTexts = sqlite3_create_function_v2(db, kPackedTextsFunction, -1, flags, nullptr, packTextsFunction,
                                                   nullptr, nullptr, nullptr);
    const int rcIndex = sqlite3_create_function_v2(db, kIndexTextFunction, 1, flags, nullptr, indexTextFunction,
                                                   nullptr, nullptr, nullptr);
    const int rcCollation = sqlite3_create_collation_v2(db, kCriteriaCollation, SQLITE_UTF8, nullptr, collate, nullptr);
    // All four registrations are tried before the results are looked at, so a false can leave some
    // of them in place.
    return rcLike == SQLITE_OK && rcTexts == SQLITE_OK && rcIndex == SQLITE_OK && rcCollation == SQLITE_OK;
}

// A value of 10 bytes holding "ab" and an empty text reads as 4 + 2 and 4 + 0 bytes; with count 1
// the reading would stop at byte 6 and the value be refused, because bytes are left over. On
// false, the texts before the faulty one may already be written.
bool unpackTexts(const char *data, int length, QString *texts, int count)
{
    const char *at = data;
    const char *end = data + length;
    for (int i = 0; i < count; ++i) {
        quint32 size = 0;
        if (end - at < qsizetype(sizeof size))
            return false;
        std::memcpy(&size, at, sizeof size);
        at += sizeof size;
        if (size > quint32(end - at))
            return false;
        texts[i] = TextCodec::fromUtf8(QByteArrayView(at, qsizetype(size)));
        at += size;
    }
    return at == end;
}

} // namespace zitavo
