#pragma once
// A folder file writer that fails the n-th file it is asked to write
// (counted from 1) with the given reason, and writes the others.
#include "storage/SafeFolder.h"

class FailingWriter : public FolderFileWriter {
public:
    explicit FailingWriter(int failAt, QString reason = QStringLiteral("injected failure"))
        : m_failAt(failAt), m_reason(std::move(reason))
    {
    }
    bool writeFile(const QString &path, const QByteArray &bytes, QString *error) override
    {
        if (++m_count == m_failAt) {
            *error = m_reason;
            return false;
        }
        return FolderFileWriter::writeFile(path, bytes, error);
    }

private:
    int m_failAt;
    QString m_reason;
    int m_count = 0;
};
