#pragma once

#include <QUrl>

// Whether the browser still shows the item a bid is armed for.

// The page at now is the armed item: the same scheme, host, port and path, and every parameter
// of the armed address's query with the same value. The site may add parameters of its own or
// a fragment (a tracking tag, "#bid").
bool sameItem(const QUrl &armed, const QUrl &now);

// The page at now is on the armed item's site (scheme, host and port): the confirmation may come
// as a page of its own there.
bool sameSite(const QUrl &armed, const QUrl &now);

// The address at to lies in the same domain as from: a web address with the same last two
// labels of the host ("www.aukce.cz" and "api.aukce.cz"), or the same host for an address by
// number. Where a form may send the amount.
bool sameDomain(const QUrl &from, const QUrl &to);
