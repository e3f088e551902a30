#pragma once
// Whole-file writes that never leave a torn file: the data goes to a temporary file
// in the same folder, which is flushed to disk and then renamed over the old one.
// A reader (or a crash) sees either the old content or the new, never a mix.

#include <QByteArray>
#include <QString>

// Mode bits of the written file: kManterModo keeps those of the file being
// replaced (0644 for a new file); any other value is applied as it stands.
inline constexpr int kManterModo = -1;

// Writes `dados` to `arquivo` atomically. Throws Exception (with the path and the
// system's reason) when any step fails; the old file is then left as it was and
// the temporary file is removed.
// With `duravel` false the write is whole but not forced to disk: for a record
// whose old content, or an empty file, is as safe after a crash as the new one.
void GravaArquivoAtomico(const QString& arquivo, const QByteArray& dados, int modo = kManterModo,
                         bool duravel = true);
