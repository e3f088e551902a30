#pragma once
// The developer's private key that signs the PAF-ECF files. The station setting
// EDECFARQCHAVEEAD names a PEM file; the key is read from it at each signing and
// handed to the signer only, never kept, copied or written to a log. A file that
// others than its owner may read or change (anything beyond mode 0600), that
// belongs to another user or is not a plain file is refused: a key others can
// read signs for anyone.

#include <QString>

#include "VURuTypes.h"

inline const QString kChaveArquivoEAD = QStringLiteral("EDECFARQCHAVEEAD");

// The key of the file `arquivo`; throws EVURuEADException with the reason when
// the setting is empty or the file is missing, refused or unreadable.
void LeChaveEADArquivo(const QString& arquivo, AnsiString& chave);
// The same for the file the station's settings name (read again at each call):
// the handler of the component's OnPAFGetKeyRSA.
void LeChaveEADConfigurada(AnsiString& chave);
