#include "uConfiguracao.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "uCaminhos.h"
#include "uSegredos.h"

namespace {

using namespace ColunasConfiguracao;

TConfiguracaoXML* g_atual = nullptr;

const QString kDataConfiguracao = QStringLiteral("DATA");

// Trims as the settings always did: every character up to the blank, both ends.
bool TextoEmBranco(const QString& s) {
  for (QChar c : s)
    if (c.unicode() > ' ') return false;
  return true;
}

// The reading of a file that may be missing: nothing to read gives the default
// without creating the file.
template <typename T, typename F>
T LeDoArquivo(const QString& arquivo, T padrao, TArquivoConfiguracao::Opcoes opcoes, F le) {
  const std::shared_ptr<const TArquivoConfiguracao> a = ConfiguracaoLida(arquivo, opcoes);
  if (!a) return padrao;
  return le(*a);
}

template <typename F>
void AlteraArquivo(const QString& arquivo, F altera) {
  TArquivoConfiguracao a(arquivo);
  a.Carrega();
  altera(a);
  a.Salva();
}

TArquivoConfiguracao::Opcoes ChavesExatas() {
  TArquivoConfiguracao::Opcoes o;
  o.ChaveMaiuscula = false;
  return o;
}

}  // namespace

// ---- TArquivoConfiguracao

TArquivoConfiguracao::TArquivoConfiguracao(QString arquivo, Opcoes opcoes, TMemDataSet* dataSet)
    : arquivo_(std::move(arquivo)), opcoes_(opcoes), cds_(dataSet ? dataSet : &proprio_) {
  cds_->CreateDataSet(CamposConfiguracao());
}

void TArquivoConfiguracao::Carrega() {
  if (!QFileInfo::exists(arquivo_)) {
    cds_->CreateDataSet(CamposConfiguracao());
    return;
  }
  QFile f(arquivo_);
  Carrega(f);
}

void TArquivoConfiguracao::Carrega(QFile& arquivo) {
  try {
    cds_->LoadFromFile(arquivo);
    if (cds_->FieldIndex(kNome) < 0) throw EDataPacket(("Arquivo sem o campo NOME: " + arquivo_).toStdString());
    AjustaAoFormato();
  } catch (...) {
    cds_->EmptyDataSet();
    throw;
  }
}

// A file is read with the program's own widths: a narrower width declared by a
// damaged or hand-edited file would cut keys and values at the next save (the
// key then no longer finds its row, and the setting reads back as its default).
// A text column of the file is given ours; a column the file declares of another
// kind keeps it, so the file stays readable and a value that column cannot hold
// is refused when written. A key written twice is folded into its first row, the
// one every read has used, so removing that row can never bring a stale second
// one to light.
void TArquivoConfiguracao::AjustaAoFormato() {
  for (const TCampoDataSet& nosso : CamposConfiguracao()) {
    const int campo = cds_->FieldIndex(nosso.Nome);
    if (campo < 0 || cds_->Fields()[campo].Tipo != TTipoCampo::Texto) continue;
    cds_->DefineLargura(campo, nosso.Tipo == TTipoCampo::Texto ? nosso.Largura : 0);
  }
  const int nome = cds_->FieldIndex(kNome);
  QSet<QString> vistos;
  for (int linha = 0; linha < cds_->RecordCount();) {
    const QVariant v = cds_->Value(linha, nome);
    if (v.isValid() && vistos.contains(v.toString())) {
      cds_->Delete(linha);
      continue;
    }
    if (v.isValid()) vistos.insert(v.toString());
    ++linha;
  }
}

// What the readers keep is dropped even when the write fails, since a failed
// write may have replaced the file all the same.
void TArquivoConfiguracao::Salva() const {
  struct Esquece {
    ~Esquece() { EsqueceConfiguracoesLidas(); }
  } esquece;
  cds_->SaveToFile(arquivo_);
}

QString TArquivoConfiguracao::Nome(const QString& chave) const {
  return (opcoes_.ChaveMaiuscula ? chave.toUpper() : chave).left(50);
}

int TArquivoConfiguracao::Linha(const QString& nome) const { return cds_->Locate(cds_->FieldIndex(kNome), nome); }

// The establishment's key sits in the same CONF folder as the settings file.
QString TArquivoConfiguracao::ArquivoChave() const {
  return QFileInfo(arquivo_).absolutePath() + QStringLiteral("/SEGREDOS.KEY");
}

bool TArquivoConfiguracao::Celula(const QString& chave, const QString& coluna, QVariant* valor) const {
  const int linha = Linha(Nome(chave));
  if (linha < 0) return false;
  const int campo = cds_->FieldIndex(coluna);
  *valor = campo >= 0 ? cds_->Value(linha, campo) : QVariant();
  return true;
}

bool TArquivoConfiguracao::Existe(const QString& chave) const { return Linha(Nome(chave)) >= 0; }

QString TArquivoConfiguracao::LerTexto(const QString& chave, const QString& padrao) const {
  QVariant v;
  if (!Celula(chave, kTexto, &v)) return padrao;
  const QString nome = Nome(chave);
  return SegredoConfiguracao(nome) ? DesprotegeSegredo(v.toString(), ArquivoChave()) : v.toString();
}

int TArquivoConfiguracao::LerInteiro(const QString& chave, int padrao) const {
  QVariant v;
  if (!Celula(chave, kNumero, &v)) return padrao;
  return v.isValid() ? NumeroConfiguracaoParaInteiro(v.toDouble()) : 0;
}

double TArquivoConfiguracao::LerReal(const QString& chave, double padrao) const {
  QVariant v;
  if (!Celula(chave, kNumero, &v)) return padrao;
  return v.isValid() ? v.toDouble() : 0.0;
}

bool TArquivoConfiguracao::LerLogico(const QString& chave, bool padrao) const {
  QVariant v;
  if (!Celula(chave, kLogico, &v)) return padrao;
  return v.toBool();
}

QDateTime TArquivoConfiguracao::LerDataHora(const QString& chave, const QDateTime& padrao) const {
  QVariant v;
  if (!Celula(chave, kDataConfiguracao, &v)) return padrao;
  return v.toDateTime();
}

void TArquivoConfiguracao::Grava(const QString& chave, const QString& coluna, const QVariant& valor) {
  const int campo = cds_->FieldIndex(coluna);
  if (campo < 0) throw EDataPacket(("Arquivo sem o campo " + coluna + ": " + arquivo_).toStdString());
  const QString nome = Nome(chave);
  int linha = Linha(nome);
  if (linha < 0) {
    linha = cds_->Append();
    cds_->SetValue(linha, cds_->FieldIndex(kNome), nome);
  }
  cds_->SetValue(linha, campo, valor);
}

void TArquivoConfiguracao::GravaTexto(const QString& chave, const QString& valor) {
  if (opcoes_.TextoEmBrancoRemove ? TextoEmBranco(valor) : valor.isEmpty()) {
    Remove(chave);
    return;
  }
  // Stored untrimmed; secrets protected.
  Grava(chave, kTexto, SegredoConfiguracao(Nome(chave)) ? ProtegeSegredo(valor, ArquivoChave()) : valor);
}

void TArquivoConfiguracao::GravaInteiro(const QString& chave, int valor) {
  Grava(chave, kNumero, static_cast<double>(valor));
}
void TArquivoConfiguracao::GravaReal(const QString& chave, double valor) { Grava(chave, kNumero, valor); }
void TArquivoConfiguracao::GravaLogico(const QString& chave, bool valor) { Grava(chave, kLogico, valor); }
void TArquivoConfiguracao::GravaDataHora(const QString& chave, const QDateTime& valor) {
  Grava(chave, kDataConfiguracao, valor);
}

void TArquivoConfiguracao::Remove(const QString& chave) {
  const int linha = Linha(Nome(chave));
  if (linha >= 0) cds_->Delete(linha);
}

int NumeroConfiguracaoParaInteiro(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);  // default rounding mode: to nearest, ties to even
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

QList<TCampoDataSet> CamposConfiguracao() {
  return {CampoTexto(kNome, 50), CampoReal(kNumero), CampoTexto(kTexto, 500), CampoLogico(kLogico),
          CampoDataHora(kDataConfiguracao)};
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
  EsqueceConfiguracoesLidas();
  DataSet.EmptyDataSet();
}

QString TConfiguracaoXML::LerTexto(const QString& nome, const QString& padrao) const {
  return LeDoArquivo(FileName, padrao, ChavesExatas(),
                     [&](const TArquivoConfiguracao& a) { return a.LerTexto(nome, padrao); });
}

bool TConfiguracaoXML::LerLogico(const QString& nome, bool padrao) const {
  return LeDoArquivo(FileName, padrao, ChavesExatas(),
                     [&](const TArquivoConfiguracao& a) { return a.LerLogico(nome, padrao); });
}

void DefineConfiguracaoAtual(TConfiguracaoXML* cfg) { g_atual = cfg; }
TConfiguracaoXML* ConfiguracaoAtual() { return g_atual; }

QString ArquivoConfiguracao() {
  if (g_atual && !g_atual->FileName.isEmpty()) return g_atual->FileName;
  return CaminhoPrograma(QStringLiteral("CONF\\CONFIGURACAO.XML"));
}

QString LerConfigTexto(const QString& chave, const QString& arquivo, const QString& padrao) {
  return LeDoArquivo(arquivo, padrao, {}, [&](const TArquivoConfiguracao& a) { return a.LerTexto(chave, padrao); });
}

int LerConfigInteiro(const QString& chave, const QString& arquivo, int padrao) {
  return LeDoArquivo(arquivo, padrao, {}, [&](const TArquivoConfiguracao& a) { return a.LerInteiro(chave, padrao); });
}

double LerConfigReal(const QString& chave, const QString& arquivo, double padrao) {
  return LeDoArquivo(arquivo, padrao, {}, [&](const TArquivoConfiguracao& a) { return a.LerReal(chave, padrao); });
}

bool LerConfigLogico(const QString& chave, const QString& arquivo, bool padrao) {
  return LeDoArquivo(arquivo, padrao, {}, [&](const TArquivoConfiguracao& a) { return a.LerLogico(chave, padrao); });
}

TLeituraConfiguracao::TLeituraConfiguracao(const QString& arquivo) : lido_(ConfiguracaoLida(arquivo, {})) {}

QString TLeituraConfiguracao::Texto(const QString& chave, const QString& padrao) const {
  return lido_ ? lido_->LerTexto(chave, padrao) : padrao;
}
int TLeituraConfiguracao::Inteiro(const QString& chave, int padrao) const {
  return lido_ ? lido_->LerInteiro(chave, padrao) : padrao;
}
bool TLeituraConfiguracao::Logico(const QString& chave, bool padrao) const {
  return lido_ ? lido_->LerLogico(chave, padrao) : padrao;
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
  AlteraArquivo(arquivo, [&](TArquivoConfiguracao& a) { a.GravaTexto(chave, valor); });
}

void GravaConfigInteiro(const QString& chave, int valor, const QString& arquivo) {
  AlteraArquivo(arquivo, [&](TArquivoConfiguracao& a) { a.GravaInteiro(chave, valor); });
}

void GravaConfigLogico(const QString& chave, bool valor, const QString& arquivo) {
  AlteraArquivo(arquivo, [&](TArquivoConfiguracao& a) { a.GravaLogico(chave, valor); });
}

void GravaConfigTexto(const QString& chave, const QString& valor) {
  GravaConfigTexto(chave, valor, ArquivoConfiguracao());
}
void GravaConfigInteiro(const QString& chave, int valor) { GravaConfigInteiro(chave, valor, ArquivoConfiguracao()); }
void GravaConfigLogico(const QString& chave, bool valor) { GravaConfigLogico(chave, valor, ArquivoConfiguracao()); }

// ---- The files as last read

namespace {

// What tells one state of a file from another.
struct TCarimboConfiguracao {
  dev_t dispositivo = 0;
  ino_t inode = 0;
  off_t tamanho = 0;
  timespec modificado{};
  timespec alterado{};

  explicit TCarimboConfiguracao(const struct stat& st)
      : dispositivo(st.st_dev), inode(st.st_ino), tamanho(st.st_size), modificado(st.st_mtim), alterado(st.st_ctim) {}

  bool operator==(const TCarimboConfiguracao& o) const {
    return dispositivo == o.dispositivo && inode == o.inode && tamanho == o.tamanho &&
           modificado.tv_sec == o.modificado.tv_sec && modificado.tv_nsec == o.modificado.tv_nsec &&
           alterado.tv_sec == o.alterado.tv_sec && alterado.tv_nsec == o.alterado.tv_nsec;
  }
};

struct TConfiguracaoGuardada {
  QString arquivo;
  bool chaveMaiuscula = true;
  bool textoEmBrancoRemove = true;
  TCarimboConfiguracao carimbo;
  // Held open so that the inode read is not reused by a later file while kept.
  std::unique_ptr<QFile> aberto;
  std::shared_ptr<const TArquivoConfiguracao> lido;
  std::uint64_t usado = 0;
};

// A station reads its settings file and a few others; the least recently used
// goes when more are read, so files of a long run are not held open for ever.
constexpr size_t kMaximoGuardadas = 8;

struct TConfiguracoesGuardadas {
  std::mutex trava;
  std::vector<TConfiguracaoGuardada> arquivos;
  std::uint64_t relogio = 0;
};

TConfiguracoesGuardadas& Guardadas() {
  static TConfiguracoesGuardadas g;
  return g;
}

bool MesmasOpcoes(const TConfiguracaoGuardada& g, const TOpcoesArquivoConfiguracao& o) {
  return g.chaveMaiuscula == o.ChaveMaiuscula && g.textoEmBrancoRemove == o.TextoEmBrancoRemove;
}

}  // namespace

std::shared_ptr<const TArquivoConfiguracao> ConfiguracaoLida(const QString& arquivo,
                                                             const TOpcoesArquivoConfiguracao& opcoes) {
  struct stat st;
  if (arquivo.isEmpty() || ::stat(QFile::encodeName(arquivo).constData(), &st) != 0) return nullptr;
  const TCarimboConfiguracao agora(st);

  TConfiguracoesGuardadas& g = Guardadas();
  std::lock_guard<std::mutex> trava(g.trava);
  TConfiguracaoGuardada* guardada = nullptr;
  for (TConfiguracaoGuardada& c : g.arquivos)
    if (c.arquivo == arquivo && MesmasOpcoes(c, opcoes)) guardada = &c;
  if (guardada && guardada->carimbo == agora) {
    guardada->usado = ++g.relogio;
    return guardada->lido;
  }

  // The stamp kept is the one of the file opened, so it is the stamp of what was
  // read even when the file is replaced between the stat above and the open.
  auto aberto = std::make_unique<QFile>(arquivo);
  struct stat doAberto;
  const bool abriu = aberto->open(QIODevice::ReadOnly) && ::fstat(aberto->handle(), &doAberto) == 0;
  auto lido = std::make_shared<TArquivoConfiguracao>(arquivo, opcoes);
  lido->Carrega(*aberto);  // a file that fails is not kept
  if (!abriu) return lido;

  if (!guardada) {
    if (g.arquivos.size() < kMaximoGuardadas) {
      guardada = &g.arquivos.emplace_back(TConfiguracaoGuardada{arquivo, opcoes.ChaveMaiuscula,
                                                                opcoes.TextoEmBrancoRemove, agora, nullptr, nullptr, 0});
    } else {
      guardada = &g.arquivos.front();
      for (TConfiguracaoGuardada& c : g.arquivos)
        if (c.usado < guardada->usado) guardada = &c;
      guardada->arquivo = arquivo;
      guardada->chaveMaiuscula = opcoes.ChaveMaiuscula;
      guardada->textoEmBrancoRemove = opcoes.TextoEmBrancoRemove;
    }
  }
  guardada->carimbo = TCarimboConfiguracao(doAberto);
  guardada->aberto = std::move(aberto);
  guardada->lido = lido;
  guardada->usado = ++g.relogio;
  return lido;
}

void EsqueceConfiguracoesLidas() {
  TConfiguracoesGuardadas& g = Guardadas();
  std::lock_guard<std::mutex> trava(g.trava);
  g.arquivos.clear();
}
