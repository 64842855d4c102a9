#pragma once

#include <QObject>
#include <QString>

// A window's control by the name the program knows it by (its object name), looked for among
// all that the window holds. A control that is not there ends the program with its name: a
// test that would go on without it checks nothing.
template<class T>
T *control(const QObject *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("%s has no %s named %s", window->metaObject()->className(), T::staticMetaObject.className(), name);
    return found;
}
