#pragma once

#include <QString>
#include <QStringList>

// A message box names at most this many items of a list; the rest are counted.
constexpr int listedMost = 10;

// The items one to a line, the first most of them, and then "a N dalších" (with the Czech form
// that fits N) for the rest.
QString cutList(const QStringList &items, int most = listedMost);
