/*
 * Reads and writes the server name and enciphered password kept in the first row of a small XML
 * data set. Reader and writer both load it through AbreArquivoServidor, which turns an unusable
 * file into an empty set, and both take the cipher key from the CONFIGURACAO.XML beside the file.
 * Writing goes on through SalvaArquivoServidor, which creates the folder and restricts the file to
 * its owner.
 */
#include "uArquivoServidor.h"

#include <QDir>
#include <QFileInfo>

#include "uCaminhos.h"
#include "uCifra.h"

namespace {
const QString kServer = QStringLiteral("SERVER");
const QString kSenha = QStringLiteral("SENHA");
constexpr int kModoPrivado = 0600;

// The cipher key of the CONF folder that holds the file, so that a tool writing
// the program's SERVER.XML from elsewhere uses the program's key.
QByteArray ChaveDaPasta(const QString& arquivo) {
  return ChaveCifra(QFileInfo(arquivo).absolutePath() + QStringLiteral("/CONFIGURACAO.XML"));
}

// The cipher adds codes modulo 255, so 0 and 255 would be confused, and higher ones don't fit its
// two digits: 'ç' (231) passes, '€' (8364) does not.
bool SenhaCifravel(const QString& senha) {
  for (const QChar c : senha)
    if (c.unicode() < 1 || c.unicode() > 254) return false;
  return true;
}
}  // namespace

// A password of n characters takes 2n + 2 digits, so 100 columns hold at most 49 characters.
QList<TCampoDataSet> CamposServidor() { return {CampoTexto(kServer, 256), CampoTexto(kSenha, 100)}; }

QString ArquivoServidor() { return CaminhoPrograma(QStringLiteral("CONF\\SERVER.XML")); }

void AbreArquivoServidor(TMemDataSet& cds, const QString& arquivo) {
  try {
    cds.LoadFromFile(arquivo);
    // A file that loads but lacks either column is treated like a damaged one and replaced in
    // memory by an empty set.
    if (cds.FieldIndex(kServer) >= 0 && cds.FieldIndex(kSenha) >= 0) return;
  } catch (const EDataPacket&) {
  }
  cds.CreateDataSet(CamposServidor());
}

TDadosServidor LerArquivoServidor(const QString& arquivo) {
  TMemDataSet cds;
  AbreArquivoServidor(cds, arquivo);
  TDadosServidor d;
  if (cds.RecordCount() == 0) return d;
  d.Servidor = cds.Value(0, kServer).toString();
  try {
    d.Senha = CifraTexto(QStringLiteral("D"), cds.Value(0, kSenha).toString(), ChaveDaPasta(arquivo));
  } catch (const EConvertError&) {
    // A password that can't be deciphered reads as empty, while the server name is still returned.
    d.Senha.clear();
  }
  return d;
}

void GravaArquivoServidor(const QString& servidor, const QString& senha, const QString& arquivo) {
  // Both checks come before the file is opened, so a refused password changes nothing on disk.
  if (senha.size() > kTamanhoMaximoSenhaServidor)
    throw Exception(QStringLiteral("A senha pode ter no máximo %1 caracteres.").arg(kTamanhoMaximoSenhaServidor).toStdString());
  if (!SenhaCifravel(senha))
    throw Exception(QStringLiteral("A senha contém caracteres não permitidos.").toStdString());
  TMemDataSet cds;
  AbreArquivoServidor(cds, arquivo);
  // Row 0 is reused because the reader looks at no other; a row is appended only to an empty set.
  const int linha = cds.RecordCount() > 0 ? 0 : cds.Append();
  cds.SetValue(linha, kServer, servidor);
  cds.SetValue(linha, kSenha, CifraTexto(QStringLiteral("C"), senha, ChaveDaPasta(arquivo)));
  SalvaArquivoServidor(cds, arquivo);
}

void SalvaArquivoServidor(const TMemDataSet& cds, const QString& arquivo) {
  const QString pasta = QFileInfo(arquivo).absolutePath();
  if (!QDir().mkpath(pasta))
    throw Exception(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta).toStdString());
  cds.SaveToFile(arquivo, kModoPrivado);
}
