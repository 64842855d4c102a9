#pragma once

#include <QIODevice>

#include <cstring>

// A body of the given length that is all zero bytes and costs next to nothing to read: what a
// handler could give the engine at best. Seekable, as the engine seeks to a range's start.
class ZeroBody : public QIODevice
{
public:
    explicit ZeroBody(qint64 size, QObject *parent = nullptr)
        : QIODevice(parent), m_size(size)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, m_size - pos());
        if (count <= 0)
            return 0;
        std::memset(data, 0, size_t(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_size;
};
