/*
 * Builds a multipart/form-data body in memory. addField and addFile each store a part whose header
 * lines are already built, with quoted names. body() writes the parts in the order added, each
 * after a boundary delimiter, and then the closing delimiter.
 */
#include "MultipartBody.h"

#include <QRandomGenerator>

MultipartBody::MultipartBody(const QByteArray &boundary) : m_boundary(boundary)
{
    if (m_boundary.isEmpty()) {
        // Twelve bytes are filled as three 32-bit words, which gives 24 uppercase hex digits after
        // the prefix.
        QByteArray random(12, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(random.data()), 3);
        m_boundary = QByteArrayLiteral("Boundary+") + random.toHex().toUpper();
    }
}

QByteArray MultipartBody::quoted(const QString &text)
{
    // Quotes, backslashes and line breaks would end the header value early: escape the first
    // two and drop line breaks, so a name can never inject another header or part.
    QByteArray out;
    // Works per UTF-8 byte; bytes of multibyte characters never equal a quote, backslash or line
    // break, so they pass unchanged.
    for (char c : text.toUtf8()) {
        if (c == '"' || c == '\\')
            out.append('\\');
        if (c == '\r' || c == '\n')
            continue;
        out.append(c);
    }
    return '"' + out + '"';
}

void MultipartBody::addField(const QString &name, const QString &value)
{
    Part part;
    part.headers = QByteArrayLiteral("Content-Disposition: form-data; name=") + quoted(name) + "\r\n";
    part.data = value.toUtf8();
    m_parts.append(part);
}

void MultipartBody::addFile(const QString &name, const QString &fileName, const QByteArray &contentType,
                            const QByteArray &data)
{
    Part part;
    part.headers = QByteArrayLiteral("Content-Disposition: form-data; name=") + quoted(name) +
                   "; filename=" + quoted(fileName) + "\r\nContent-Type: " + contentType + "\r\n";
    part.data = data;
    m_parts.append(part);
}

QByteArray MultipartBody::contentType() const
{
    return QByteArrayLiteral("multipart/form-data; boundary=") + m_boundary;
}

QByteArray MultipartBody::body() const
{
    QByteArray out;
    qsizetype size = 0;
    // Each part costs its headers and data plus the boundary and 8 delimiter bytes, and the
    // closing line costs the boundary plus 6, so this reservation is an upper bound.
    for (const auto &p : m_parts)
        size += p.headers.size() + p.data.size() + m_boundary.size() + 10;
    out.reserve(size + m_boundary.size() + 8);
    for (const auto &p : m_parts) {
        out += "--" + m_boundary + "\r\n";
        out += p.headers;
        out += "\r\n";
        out += p.data;
        out += "\r\n";
    }
    out += "--" + m_boundary + "--\r\n";
    return out;
}
