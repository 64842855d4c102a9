#pragma once

#include "scheme/localschemefactory.h"
#include "zerobody.h"

#include <QByteArray>
#include <QWebEngineUrlRequestJob>

#include <utility>

// The "local" scheme as the program serves it, except that one file name is answered with a
// ZeroBody of the given length instead of the file: the same engine path with a body that costs
// nothing, so the engine's own ceiling for any handler of the scheme.
class ZeroBodyFactory : public LocalSchemeFactory
{
public:
    ZeroBodyFactory(QByteArray fileName, qint64 size, QObject *parent = nullptr)
        : LocalSchemeFactory(parent), m_fileName(std::move(fileName)), m_size(size)
    {
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        if (!job->requestUrl().path().toUtf8().endsWith('/' + m_fileName)) {
            LocalSchemeFactory::requestStarted(job);
            return;
        }
        job->reply(QByteArrayLiteral("application/octet-stream"), new ZeroBody(m_size, job));
    }

private:
    QByteArray m_fileName;
    qint64 m_size;
};
