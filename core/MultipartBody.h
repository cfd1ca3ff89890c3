#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A multipart/form-data body built in memory (photos and JSON replies are small), so the
// whole body has a known length and upload progress is exact.
class MultipartBody
{
public:
    // A boundary is generated unless one is given (tests give a fixed one).
    explicit MultipartBody(const QByteArray &boundary = QByteArray());

    void addField(const QString &name, const QString &value);
    void addFile(const QString &name, const QString &fileName, const QByteArray &contentType,
                 const QByteArray &data);

    QByteArray boundary() const { return m_boundary; }
    QByteArray contentType() const; // "multipart/form-data; boundary=..."
    QByteArray body() const; // the parts and the closing delimiter
    bool isEmpty() const { return m_parts.isEmpty(); }

private:
    struct Part
    {
        QByteArray headers;
        QByteArray data;
    };
    static QByteArray quoted(const QString &text);

    QByteArray m_boundary;
    QList<Part> m_parts;
};
