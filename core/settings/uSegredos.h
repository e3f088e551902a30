#pragma once
// Protection of the secrets kept in settings files and company rows (passwords,
// tokens, activation codes): AES-256-GCM under a key shared by every station of an
// establishment, kept in CONF/SEGREDOS.KEY (64 hexadecimal digits, mode 0600).
//
// The key is made once per establishment, by the setup tool (quorvi-servidor) at
// the first station, and the same file is copied to every other station
// (quorvi-servidor --chave). The program never makes a key of its own: a station
// that did would protect secrets no other station can read.
//
// A protected value is the marker kMarcaSegredo followed by the Base64 of
// nonce (12 bytes) + cipher text + tag (16 bytes). A value without the marker is a
// secret still stored in clear by an older station: it is read as it stands and
// is protected by the next write.

#include <QString>

inline constexpr char kMarcaSegredo[] = "{QVP1}";

// Longest secret (UTF-8 bytes) whose protected text fits a 500-character column.
inline constexpr int kTamanhoMaximoSegredo = 341;

// CONF/SEGREDOS.KEY under the program's folder.
QString ArquivoChaveSegredos();

// Creates the key file with a fresh random key when it does not exist (readable by
// its owner only). Returns true when it created it. Safe against a second process
// creating it at the same time: the first one wins, the other uses it.
bool CriaChaveSegredos(const QString& arquivo = ArquivoChaveSegredos());

// Puts the establishment's key (the file `origem`, checked) at `destino`. Returns
// true when it wrote it, false when `destino` already holds the same key. Throws
// Exception for an invalid `origem` or a `destino` that holds another key (secrets
// protected under it would be lost).
bool CopiaChaveSegredos(const QString& origem, const QString& destino = ArquivoChaveSegredos());

bool TextoProtegido(const QString& valor);

// The protected text of `valor` ("" stays ""). Throws Exception for a secret longer
// than kTamanhoMaximoSegredo bytes and when the station has no key file.
QString ProtegeSegredo(const QString& valor, const QString& arquivoChave = ArquivoChaveSegredos());

// The clear text of `valor`: a value without the marker comes back as it stands.
// Throws Exception when the key is missing or the value was not protected under it
// (another establishment's key, a damaged value).
QString DesprotegeSegredo(const QString& valor, const QString& arquivoChave = ArquivoChaveSegredos());
