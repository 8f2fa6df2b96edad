#pragma once

#include "base/TextCodec.h"

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <memory>

namespace zitavo {

// Reads a text file line by line without loading it whole. The encoding is found by one
// streaming pass before the first line (see TextCodec). Lines end with CR LF, a lone LF
// or a lone CR; the line ends are not part of the lines.
class TextLineReader {
public:
    TextLineReader() = default;
    ~TextLineReader();
    TextLineReader(const TextLineReader &) = delete;
    TextLineReader &operator=(const TextLineReader &) = delete;

    // False when the path is a folder, missing or unreadable; errorString() then says why.
    // Without an encoding name the file's encoding is found (UTF-16 by its byte-order mark or
    // by its zero bytes, then UTF-8 when valid, else Windows-1252); with one, it is used.
    bool open(const QString &path, const QString &encodingName = QString());
    // Whether open() can read files in the named encoding ("GBK", "Shift_JIS", "ISO-8859-2"...).
    static bool knowsEncoding(const QString &name);
    bool readLine(QString &line);
    // Like readLine, but a line longer than maxLength characters (bytes for UTF-8 and
    // Windows-1252) comes in pieces of about that length, so that a file written on one line is
    // never held whole; lineEnded tells whether the line ends after the piece. A piece never
    // splits a character.
    bool readPiece(QString &piece, qsizetype maxLength, bool &lineEnded);
    bool atEnd() const;
    // True when a read failed after opening (the lines read so far were good).
    bool failed() const { return m_failed; }
    QString errorString() const { return m_error; }
    qint64 lineNumber() const { return m_lineNumber; }
    qint64 bytePosition() const;
    qint64 size() const { return m_size; }
    TextCodec::Encoding encoding() const { return m_encoding; }

private:
    bool fill();
    // The next chunk of the file; empty at its end or on a failure (both noted).
    QByteArray nextChunk();
    // Files in an encoding other than UTF-8 and Windows-1252 (UTF-16, GBK...) are decoded in
    // chunks by a decoder that keeps its state across them; the lines are cut from the text.
    bool readDecodedLine(QString &line, qsizetype maxLength, bool &lineEnded);
    bool readBytesLine(QString &line, qsizetype maxLength, bool &lineEnded);
    bool fillDecoded();

    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_failed = false;
    QString m_error;
    qint64 m_lineNumber = 0;
    qint64 m_size = 0;
    qint64 m_consumed = 0;
    TextCodec::Encoding m_encoding = TextCodec::Encoding::Windows1252;
    std::unique_ptr<QStringDecoder> m_decoder;
    QString m_text;
    qsizetype m_textPos = 0;
};

// Writes a text file as a safe replacement: the lines go to a temporary file beside the
// target, which is renamed over it only when everything was written. With the automatic
// encoding the file is Windows-1252 until a character does not fit, or until it is found at
// the end that the bytes would read back as UTF-8; then what was written is converted once and
// the file becomes UTF-8 with a byte-order mark.
class TextFileWriter {
public:
    enum class Policy { Automatic, Utf8NoBom };

    explicit TextFileWriter(const QString &path, Policy policy = Policy::Automatic);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter &) = delete;
    TextFileWriter &operator=(const TextFileWriter &) = delete;

    bool open();
    // Writes the text and, with writeLine, a CR LF behind it.
    void write(QStringView text);
    void writeLine(QStringView line);
    // Renames the finished file over the target. False (with errorString) on any failure;
    // the target is then left as it was.
    bool commit();
    QString errorString() const { return m_error; }

private:
    bool switchToUtf8();
    void fail(const QString &error);

    QString m_path;
    Policy m_policy;
    std::unique_ptr<QFile> m_file;
    QString m_tempPath;
    bool m_utf8 = false;
    // Whether the Windows-1252 bytes written so far would be read as UTF-8.
    TextCodec::Utf8Validator m_asUtf8;
    QByteArray m_head;
    bool m_failed = false;
    bool m_committed = false;
    QString m_error;
};

class TextFile {
public:
    // Reads and decodes a whole file; false with the error text when it cannot be read.
    static bool read(const QString &path, QString &text, QString *error = nullptr);
    static bool readLines(const QString &path, QStringList &lines, QString *error = nullptr);
    // Writes the text exactly as given (line ends are the caller's) as a safe replacement.
    static bool write(const QString &path, QStringView text, QString *error = nullptr,
                      TextFileWriter::Policy policy = TextFileWriter::Policy::Automatic);
    // Writes each line followed by CR LF as a safe replacement.
    static bool writeLines(const QString &path, const QStringList &lines, QString *error = nullptr,
                           TextFileWriter::Policy policy = TextFileWriter::Policy::Automatic);
    // Splits a text at CR LF, lone LF or lone CR.
    static QStringList splitLines(QStringView text);
};

} // namespace zitavo
