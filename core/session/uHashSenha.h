#pragma once
// User passwords (usuarios.usu_004) as salted one-way hashes: Argon2id with a
// random 16-byte salt per password, kept in the standard encoded form
// "$argon2id$v=19$m=...,t=...,p=...$<salt>$<hash>", so that the parameters a hash
// was made with travel with it and can be raised later without breaking old rows.
//
// Every screen that sets or checks a user's password goes through these routines;
// passwords are never compared in SQL.

#include <QSqlDatabase>
#include <QString>

// The encoded Argon2id hash of `senha` (UTF-8), with a fresh salt. Throws
// Exception when the library fails (out of memory).
QString GeraHashSenha(const QString& senha);

// Whether `armazenada` is in the hash form above (anything else is a password
// still kept in clear by an older version).
bool EhHashSenha(const QString& armazenada);

// Whether `senha` matches the encoded hash; false for a damaged hash.
bool VerificaHashSenha(const QString& senha, const QString& hash);

// The check of a typed password against a user's stored one. A hash is verified;
// a stored text that is not a hash is a password in clear: it is accepted when the
// typed one equals it exactly, and the row is then rewritten with the hash (only
// if it still holds that clear text). An empty stored password never matches.
bool ConfereSenhaUsuario(QSqlDatabase conexao, int idUsuario, const QString& armazenada,
                         const QString& digitada);

// Stores the hash of `senha` as the password of the user.
void GravaSenhaUsuario(QSqlDatabase conexao, int idUsuario, const QString& senha);
