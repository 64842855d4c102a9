#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (the session ending, Ctrl+C in a terminal, the terminal closed)
// handed to the event loop: the program then ends as when its window is closed, a bid under
// way stopping and leaving its record, instead of vanishing between two steps. One watch a
// process.
class TerminationWatch : public QObject
{
    Q_OBJECT
public:
    explicit TerminationWatch(QObject *parent = nullptr);
    ~TerminationWatch() override;

signals:
    void requested();

private:
    QSocketNotifier *m_notifier = nullptr;
};
