#pragma once
// The settings files as last read, so that a reader does not open and parse the
// whole file for every key (a sale's NFC-e reads some thirty settings).
//
// A file read is kept with the identity and stamp of what was read (device,
// inode, size, modification and change times to the nanosecond, taken from the
// open file itself) and the file stays open while it is kept, so its inode
// cannot be handed to another file. Every use first looks at the path (one
// stat): a file that is no longer the one read, because it was replaced (written
// whole through a temporary file and a rename, by this process, another one or
// another station) or rewritten in place, is read again. Whatever this process
// writes through the settings classes drops what is kept at once.
//
// A missing file, and a file that cannot be read or parsed, is never kept: the
// next read finds it missing or fails again, as a fresh read would.
//
// Safe to use from any thread: what is kept is shared read-only.

#include <memory>

#include <QString>

class TArquivoConfiguracao;
struct TOpcoesArquivoConfiguracao;

// The file as it stands, loaded; nullptr when there is no file at the path. A
// file that cannot be read throws EDataPacket, as TArquivoConfiguracao::Carrega.
std::shared_ptr<const TArquivoConfiguracao> ConfiguracaoLida(const QString& arquivo,
                                                             const TOpcoesArquivoConfiguracao& opcoes);

// Drops every file kept: called by every write of a settings file.
void EsqueceConfiguracoesLidas();
