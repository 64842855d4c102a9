/*
 * Turns each input call into a text line appended to events in call order and passes it to
 * afterEvent when one is set. When the line equals failOn, it throws InputError instead, before
 * anything is recorded.
 */
#include "recordinginputsink.h"

QSize RecordingInputSink::screenSize()
{
    record(QStringLiteral("size"));
    return screen;
}

void RecordingInputSink::moveTo(QPoint pixel)
{
    record(QStringLiteral("move %1,%2").arg(pixel.x()).arg(pixel.y()));
}

void RecordingInputSink::leftButton(bool down)
{
    record(down ? QStringLiteral("left down") : QStringLiteral("left up"));
}

void RecordingInputSink::key(Key key, bool down)
{
    // Any key other than Control or A is written as V.
    record(QStringLiteral("%1 %2").arg(key == Key::Control ? QStringLiteral("Control") : key == Key::A ? QStringLiteral("A") : QStringLiteral("V"),
                                       down ? QStringLiteral("down") : QStringLiteral("up")));
}

void RecordingInputSink::record(const QString &event)
{
    if (!failOn.isEmpty() && event == failOn)
        throw InputError("recorded failure at " + event.toStdString());
    events.append(event);
    if (afterEvent)
        afterEvent(event);
}
