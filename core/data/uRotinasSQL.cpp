/*
 * Lets optional ids be bound as null instead of 0.
 */
#include "uRotinasSQL.h"

QVariant IdOuNulo(int id) { return id > 0 ? QVariant(id) : QVariant(); }
