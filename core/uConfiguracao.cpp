#include "uConfiguracao.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

#include "uCaminhos.h"
#include "uSegredos.h"

namespace {

using namespace ColunasConfiguracao;

TConfiguracaoXML* g_atual = nullptr;

// The key as stored: upper case and cut to the width of NOME, so that a key
// longer than the column still finds the row it wrote instead of adding another.
QString NomeDaChave(const QString& chave) { return chave.toUpper().left(50); }

// Trims as the settings always did: every character up to the blank, both ends.
QString Apara(const QString& s) {
  qsizetype i = 0, f = s.size();
  while (i < f && s.at(i).unicode() <= ' ') ++i;
  while (f > i && s.at(f - 1).unicode() <= ' ') --f;
  return s.mid(i, f - i);
}

// Finds the row of `nome` (exact) in the file; false when the file or the row is
// missing. The cell of `coluna` goes to *valor (invalid when null).
bool LeCelula(const QString& arquivo, const QString& nome, const QString& coluna, QVariant* valor) {
  if (!QFileInfo::exists(arquivo)) return false;
  TMemDataSet cds;
  cds.LoadFromFile(arquivo);
  const int linha = cds.Locate(cds.FieldIndex(kNome), nome);
  if (linha < 0) return false;
  const int campo = cds.FieldIndex(coluna);
  *valor = campo >= 0 ? cds.Value(linha, campo) : QVariant();
  return true;
}

// The establishment's key sits in the same CONF folder as the settings file.
QString ChaveDoArquivo(const QString& arquivo) {
  return QFileInfo(arquivo).absolutePath() + QStringLiteral("/SEGREDOS.KEY");
}

QString TextoClaro(const QString& arquivo, const QString& chave, const QString& texto) {
  return SegredoConfiguracao(chave) ? DesprotegeSegredo(texto, ChaveDoArquivo(arquivo)) : texto;
}

// Opens the file for a write (an empty table when it does not exist yet), lets
// `altera` change it and writes it back whole.
template <typename F>
void AlteraArquivo(const QString& arquivo, F altera) {
  TMemDataSet cds;
  if (QFileInfo::exists(arquivo))
    cds.LoadFromFile(arquivo);
  else
    cds.CreateDataSet(CamposConfiguracao());
  if (cds.FieldIndex(kNome) < 0) throw EDataPacket(("Arquivo sem o campo NOME: " + arquivo).toStdString());
  altera(cds);
  cds.SaveToFile(arquivo);
}

// The row of `chave`, appended when the key has none yet.
int LinhaDaChave(TMemDataSet& cds, const QString& chave) {
  int linha = cds.Locate(cds.FieldIndex(kNome), chave);
  if (linha < 0) {
    linha = cds.Append();
    cds.SetValue(linha, kNome, chave);
  }
  return linha;
}

void GravaCelula(const QString& chave, const QString& arquivo, const QString& coluna, const QVariant& valor) {
  AlteraArquivo(arquivo, [&](TMemDataSet& cds) {
    const int campo = cds.FieldIndex(coluna);
    if (campo < 0) throw EDataPacket(("Arquivo sem o campo " + coluna + ": " + arquivo).toStdString());
    cds.SetValue(LinhaDaChave(cds, chave), campo, valor);
  });
}

}  // namespace

int NumeroConfiguracaoParaInteiro(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);  // default rounding mode: to nearest, ties to even
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

QList<TCampoDataSet> CamposConfiguracao() {
  return {CampoTexto(kNome, 50), CampoReal(kNumero), CampoTexto(kTexto, 500), CampoLogico(kLogico),
          CampoDataHora(QStringLiteral("DATA"))};
}

bool SegredoConfiguracao(const QString& chave) {
  static const QStringList segredos = {
      QStringLiteral("CAMPASS"),          QStringLiteral("EDNFCESENHACERTIFICADO"),
      QStringLiteral("EDNFCEPROXYSENHA"), QStringLiteral("EDNFCETOKEN"),
      QStringLiteral("EDSATCODATIVACAO"), QStringLiteral("EDSATREDESENHA"),
      QStringLiteral("EDSATREDECODIGO"),  QStringLiteral("EDSATREDEPROXYSENHA")};
  return segredos.contains(chave);
}

void TConfiguracaoXML::AbreXMLCFG(const QString& versaoPrograma) {
  DataSet.CreateDataSet(CamposConfiguracao());
  CriaPastaPrograma(QStringLiteral("CONF"));
  FileName = CaminhoPrograma(QStringLiteral("CONF\\CONFIGURACAO.XML"));
  if (QFileInfo::exists(FileName)) return;
  const int linha = DataSet.Append();
  DataSet.SetValue(linha, kNome, QStringLiteral("VERSAO"));
  DataSet.SetValue(linha, kTexto, versaoPrograma);
  DataSet.SaveToFile(FileName);
  DataSet.EmptyDataSet();
}

QString TConfiguracaoXML::LerTexto(const QString& nome, const QString& padrao) const {
  QVariant v;
  if (!LeCelula(FileName, nome, kTexto, &v)) return padrao;
  return TextoClaro(FileName, nome, v.toString());
}

bool TConfiguracaoXML::LerLogico(const QString& nome, bool padrao) const {
  QVariant v;
  if (!LeCelula(FileName, nome, kLogico, &v)) return padrao;
  return v.toBool();
}

void DefineConfiguracaoAtual(TConfiguracaoXML* cfg) { g_atual = cfg; }
TConfiguracaoXML* ConfiguracaoAtual() { return g_atual; }

QString ArquivoConfiguracao() {
  if (g_atual && !g_atual->FileName.isEmpty()) return g_atual->FileName;
  return CaminhoPrograma(QStringLiteral("CONF\\CONFIGURACAO.XML"));
}

QString LerConfigTexto(const QString& chave, const QString& arquivo, const QString& padrao) {
  const QString nome = NomeDaChave(chave);
  QVariant v;
  if (!LeCelula(arquivo, nome, kTexto, &v)) return padrao;
  return TextoClaro(arquivo, nome, v.toString());
}

int LerConfigInteiro(const QString& chave, const QString& arquivo, int padrao) {
  QVariant v;
  if (!LeCelula(arquivo, NomeDaChave(chave), kNumero, &v)) return padrao;
  return v.isValid() ? NumeroConfiguracaoParaInteiro(v.toDouble()) : 0;
}

double LerConfigReal(const QString& chave, const QString& arquivo, double padrao) {
  QVariant v;
  if (!LeCelula(arquivo, NomeDaChave(chave), kNumero, &v)) return padrao;
  return v.isValid() ? v.toDouble() : 0.0;
}

bool LerConfigLogico(const QString& chave, const QString& arquivo, bool padrao) {
  QVariant v;
  if (!LeCelula(arquivo, NomeDaChave(chave), kLogico, &v)) return padrao;
  return v.toBool();
}

QString LerConfigTexto(const QString& chave, const QString& padrao) {
  return LerConfigTexto(chave, ArquivoConfiguracao(), padrao);
}
int LerConfigInteiro(const QString& chave, int padrao) { return LerConfigInteiro(chave, ArquivoConfiguracao(), padrao); }
double LerConfigReal(const QString& chave, double padrao) {
  return LerConfigReal(chave, ArquivoConfiguracao(), padrao);
}
bool LerConfigLogico(const QString& chave, bool padrao) { return LerConfigLogico(chave, ArquivoConfiguracao(), padrao); }

void GravaConfigTexto(const QString& chave, const QString& valor, const QString& arquivo) {
  const QString nome = NomeDaChave(chave);
  if (Apara(valor).isEmpty()) {
    AlteraArquivo(arquivo, [&](TMemDataSet& cds) {
      const int linha = cds.Locate(cds.FieldIndex(kNome), nome);
      if (linha >= 0) cds.Delete(linha);
    });
    return;
  }
  GravaCelula(nome, arquivo, kTexto, SegredoConfiguracao(nome) ? ProtegeSegredo(valor, ChaveDoArquivo(arquivo)) : valor);
}

void GravaConfigInteiro(const QString& chave, int valor, const QString& arquivo) {
  GravaCelula(NomeDaChave(chave), arquivo, kNumero, static_cast<double>(valor));
}

void GravaConfigLogico(const QString& chave, bool valor, const QString& arquivo) {
  GravaCelula(NomeDaChave(chave), arquivo, kLogico, valor);
}

void GravaConfigTexto(const QString& chave, const QString& valor) {
  GravaConfigTexto(chave, valor, ArquivoConfiguracao());
}
void GravaConfigInteiro(const QString& chave, int valor) { GravaConfigInteiro(chave, valor, ArquivoConfiguracao()); }
void GravaConfigLogico(const QString& chave, bool valor) { GravaConfigLogico(chave, valor, ArquivoConfiguracao()); }
