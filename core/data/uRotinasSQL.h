#pragma once
// What the stock, cash and price routines share besides the data helpers: the
// null that an id of 0 stands for.

#include <QVariant>

// An id as a parameter value: null when it is 0 or less ("none").
QVariant IdOuNulo(int id);
