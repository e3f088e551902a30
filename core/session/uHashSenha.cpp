/*
 * Makes, recognises and checks password hashes, and moves passwords stored in clear over to them.
 * The prefix of the stored text decides the path: a hash goes to Argon2 for verification, other
 * text is compared byte by byte and, on a match, replaced in the row. Both routines that write to
 * the table take their value from GeraHashSenha, so no clear text is stored from here.
 */
#include "uHashSenha.h"

#include <argon2.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <string>

#include "Funcao_DB.h"
#include "VURuTypes.h"

namespace {

// Parameters of new hashes: 19 MiB, two passes, one lane (the usual minimum for
// interactive logins); old hashes keep the ones written in them.
constexpr uint32_t kPassadas = 2;
// In KiB, so 19 * 1024 = 19456, which appears in the stored text as "m=19456".
constexpr uint32_t kMemoriaKiB = 19 * 1024;
constexpr uint32_t kParalelismo = 1;
constexpr size_t kTamanhoSal = 16;
constexpr size_t kTamanhoHash = 32;

const QString kPrefixo = QStringLiteral("$argon2id$");

}  // namespace

QString GeraHashSenha(const QString& senha) {
  const QByteArray pwd = senha.toUtf8();
  unsigned char sal[kTamanhoSal];
  if (RAND_bytes(sal, sizeof sal) != 1) throw Exception("Falha ao gerar o sal da senha");
  const size_t tamanho =
      argon2_encodedlen(kPassadas, kMemoriaKiB, kParalelismo, kTamanhoSal, kTamanhoHash, Argon2_id);
  std::string codificado(tamanho, '\0');
  const int r = argon2id_hash_encoded(kPassadas, kMemoriaKiB, kParalelismo, pwd.constData(),
                                      size_t(pwd.size()), sal, sizeof sal, kTamanhoHash,
                                      codificado.data(), codificado.size());
  // Wiped before the result is tested, so the failure path clears it too.
  OPENSSL_cleanse(sal, sizeof sal);
  if (r != ARGON2_OK)
    throw Exception(std::string("Falha ao gerar o hash da senha: ") + argon2_error_message(r));
  // The buffer was sized with room for the terminating zero; the string is cut at that zero.
  codificado.resize(std::char_traits<char>::length(codificado.c_str()));
  return QString::fromLatin1(codificado.c_str());
}

// Looks at the prefix alone. A damaged hash still counts as one and fails verification, rather
// than being compared as clear text.
bool EhHashSenha(const QString& armazenada) { return armazenada.startsWith(kPrefixo); }

bool VerificaHashSenha(const QString& senha, const QString& hash) {
  if (!EhHashSenha(hash)) return false;
  const QByteArray pwd = senha.toUtf8();
  const QByteArray enc = hash.toLatin1();
  return argon2id_verify(enc.constData(), pwd.constData(), size_t(pwd.size())) == ARGON2_OK;
}

bool ConfereSenhaUsuario(QSqlDatabase conexao, int idUsuario, const QString& armazenada,
                         const QString& digitada) {
  if (armazenada.isEmpty()) return false;
  if (EhHashSenha(armazenada)) return VerificaHashSenha(digitada, armazenada);
  // A password still in clear: compared here, in the program, then replaced.
  const QByteArray a = armazenada.toUtf8(), d = digitada.toUtf8();
  // Sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both. Its
  // running time does not depend on where they differ.
  if (a.size() != d.size() || CRYPTO_memcmp(a.constData(), d.constData(), size_t(a.size())) != 0)
    return false;
  TQuery q(conexao);
  q.SetSQL(QStringLiteral(
      "update usuarios set usu_004 = :HASH where usu_001 = :ID and usu_004 = :ANTIGA"));
  // If hashing throws, the update is not run and the row keeps its old text.
  q.ParamByName(QStringLiteral("HASH")).Value = GeraHashSenha(digitada);
  q.ParamByName(QStringLiteral("ID")).Value = idUsuario;
  q.ParamByName(QStringLiteral("ANTIGA")).Value = armazenada;
  q.ExecSQL();
  return true;
}

// Replaces whatever the row holds, without the condition on the old value that the rewrite above
// uses.
void GravaSenhaUsuario(QSqlDatabase conexao, int idUsuario, const QString& senha) {
  TQuery q(conexao);
  q.SetSQL(QStringLiteral("update usuarios set usu_004 = :HASH where usu_001 = :ID"));
  q.ParamByName(QStringLiteral("HASH")).Value = GeraHashSenha(senha);
  q.ParamByName(QStringLiteral("ID")).Value = idUsuario;
  q.ExecSQL();
}
