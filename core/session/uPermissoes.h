#pragma once
// The right columns of usuarios: every Boolean column a user's right is kept in.
// The name a caller gives is placed in the statement text, so nothing else may
// pass.

#include <QString>
#include <QStringList>

// In lower case.
const QStringList& ColunasPermissaoUsuario();
// Whether `coluna` (in any case) is one of them.
bool ColunaPermissaoUsuarioValida(const QString& coluna);
