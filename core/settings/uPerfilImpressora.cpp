/*
 * Carries a printer profile between its settings file, the TPerfilImpressora struct and the
 * printer component. One table pairs each file key with the struct member that holds its value,
 * and reading and writing both walk that table, so the two directions agree on a key's name and
 * kind. Reading starts from the caller's defaults and overlays the rows found; writing loads the
 * file, changes rows in memory and saves once. Applying a profile to a printer is a separate step,
 * which checks model, code page and columns before it sets anything.
 */
#include "uPerfilImpressora.h"

#include <QFileInfo>

#include "VURuDevice.h"
#include "VURuPosPrinter.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"

namespace {

enum class TipoChave { Inteiro, Texto, Logico };

// One key of the profile and where its value lives in TPerfilImpressora.
struct ChavePerfil {
  // Tipo says which of the three member pointers below is set. The other two stay null and must
  // not be followed, so rows are built through ChaveI, ChaveT or ChaveL, which keep kind and
  // pointer in step.
  const char* Nome;
  TipoChave Tipo;
  int TPerfilImpressora::*Inteiro = nullptr;
  QString TPerfilImpressora::*Texto = nullptr;
  bool TPerfilImpressora::*Logico = nullptr;
};

constexpr ChavePerfil ChaveI(const char* n, int TPerfilImpressora::*m) { return {n, TipoChave::Inteiro, m, nullptr, nullptr}; }
constexpr ChavePerfil ChaveL(const char* n, bool TPerfilImpressora::*m) { return {n, TipoChave::Logico, nullptr, nullptr, m}; }
ChavePerfil ChaveT(const char* n, QString TPerfilImpressora::*m) { return {n, TipoChave::Texto, nullptr, m, nullptr}; }

// In the order the set-up dialog writes them.
const std::vector<ChavePerfil>& Chaves() {
  // A new profile field needs one row here to be both read and saved; without it the field
  // silently keeps its default. The list is built once, at the first call.
  static const std::vector<ChavePerfil> chaves = {
      ChaveI("MODELO", &TPerfilImpressora::Modelo),
      ChaveT("PORTA", &TPerfilImpressora::Porta),
      ChaveT("ARQLOG", &TPerfilImpressora::ArqLog),
      ChaveI("COLUNAS", &TPerfilImpressora::Colunas),
      ChaveI("ESPACOENTRELINHAS", &TPerfilImpressora::EspacoEntreLinhas),
      ChaveI("LINHASBUFFER", &TPerfilImpressora::LinhasBuffer),
      ChaveI("LINHASPULAR", &TPerfilImpressora::LinhasPular),
      ChaveI("PAGINADECODIGO", &TPerfilImpressora::PaginaDeCodigo),
      ChaveL("CONTROLEPORTA", &TPerfilImpressora::ControlePorta),
      ChaveL("TRADUZIRTAGS", &TPerfilImpressora::TraduzirTags),
      ChaveL("IGNORARTAGS", &TPerfilImpressora::IgnorarTags),
      ChaveL("HRI", &TPerfilImpressora::HRI),
      ChaveI("LARGURA", &TPerfilImpressora::Largura),
      ChaveI("ALTURA", &TPerfilImpressora::Altura),
      ChaveI("TIPO", &TPerfilImpressora::Tipo),
      ChaveI("LARGURAMODULO", &TPerfilImpressora::LarguraModulo),
      ChaveI("ERRORLEVEL", &TPerfilImpressora::ErrorLevel),
      ChaveI("KC1", &TPerfilImpressora::KC1),
      ChaveI("KC2", &TPerfilImpressora::KC2),
      ChaveI("FATORX", &TPerfilImpressora::FatorX),
      ChaveI("FATORY", &TPerfilImpressora::FatorY),
  };
  return chaves;
}

// Brings v into minimo..maximo. With 0 and 255, 300 gives 255 and -4 gives 0; a bare cast to
// std::uint8_t would keep the low eight bits and turn 300 into 44.
int Limita(int v, int minimo, int maximo) { return v < minimo ? minimo : (v > maximo ? maximo : v); }

}  // namespace

const QStringList& PerfisImpressora() {
  // Each name is also a suffix: COZINHA gives the file IMP_COZINHA.xml and the setting
  // CXMODOIMPCOZINHA, so renaming an entry cuts it off from what stations have saved.
  static const QStringList perfis = {
      QStringLiteral("TERMICA"), QStringLiteral("BALCAO"),   QStringLiteral("COZINHA"),
      QStringLiteral("BAR"),     QStringLiteral("SALAO"),    QStringLiteral("AMBIENTE"),
      QStringLiteral("CAIXA"),   QStringLiteral("DELIVERY")};
  return perfis;
}

QString ArquivoPerfilImpressora(const QString& nome) {
  return CaminhoPrograma(QStringLiteral("CONF\\IMP_") + nome + QStringLiteral(".xml"));
}

bool ImpressoraLocalDefinida(const QString& local) {
  // A place without a CXMODOIMP row reads 0 and is therefore judged by its Windows printer.
  if (LerConfigInteiro(QStringLiteral("CXMODOIMP") + local, 0) == 1) {
    const QString arquivo = ArquivoPerfilImpressora(local);
    if (!QFileInfo::exists(arquivo)) return false;
    // Only the profile is guarded here; a station settings file that cannot be read still throws
    // to the caller.
    try {
      return !LePerfilImpressora(arquivo, TPerfilImpressora::Vazio()).Porta.trimmed().isEmpty();
    } catch (const std::exception&) {
      return false;  // a damaged profile prints nowhere
    }
  }
  return !LerConfigTexto(QStringLiteral("CAMIMP") + local, QString()).trimmed().isEmpty();
}

TPerfilImpressora TPerfilImpressora::Vazio() {
  // Starts from the struct's own initialisers and clears those that are not zero, empty or false.
  // A field given another non-zero default must be cleared here as well.
  TPerfilImpressora p;
  p.Colunas = 0;
  // Lines fed before the cut keep the profile's 5: with none the cut runs
  // through the last lines of the receipt.
  p.PaginaDeCodigo = 0;
  p.TraduzirTags = false;
  return p;
}

TPerfilImpressora LePerfilImpressora(const QString& arquivo, const TPerfilImpressora& padroes) {
  TPerfilImpressora p = padroes;
  if (!QFileInfo::exists(arquivo)) return p;
  TArquivoConfiguracao a(arquivo);
  a.Carrega();
  for (const ChavePerfil& c : Chaves()) {
    const QString chave = QString::fromLatin1(c.Nome);
    switch (c.Tipo) {
      // The member's present value is passed as the default, so a key without a row leaves it
      // alone: with 48 in padroes.Colunas and no COLUNAS row, 48 stays.
      case TipoChave::Inteiro: p.*c.Inteiro = a.LerInteiro(chave, p.*c.Inteiro); break;
      case TipoChave::Texto: p.*c.Texto = a.LerTexto(chave, p.*c.Texto); break;
      case TipoChave::Logico: p.*c.Logico = a.LerLogico(chave, p.*c.Logico); break;
    }
  }
  return p;
}

void CriaArquivoPerfil(const QString& arquivo) {
  // The check protects existing rows: the table saved below was never loaded, and Salva replaces
  // the whole file.
  if (QFileInfo::exists(arquivo)) return;
  TArquivoConfiguracao(arquivo).Salva();
}

void GravaPerfilImpressora(const TPerfilImpressora& perfil, const QString& arquivo) {
  // Every key changed in memory, the file written once: a file that lacks a
  // column is refused before anything is written.
  TArquivoConfiguracao a(arquivo);
  // Loading first is what keeps the rows of other keys, since Salva writes the table whole.
  a.Carrega();
  for (const ChavePerfil& c : Chaves()) {
    const QString chave = QString::fromLatin1(c.Nome);
    switch (c.Tipo) {
      case TipoChave::Inteiro: a.GravaInteiro(chave, perfil.*c.Inteiro); break;
      case TipoChave::Texto: a.GravaTexto(chave, perfil.*c.Texto); break;
      case TipoChave::Logico: a.GravaLogico(chave, perfil.*c.Logico); break;
    }
  }
  a.Salva();
}

// Every centred or padded receipt line is as wide as this: a damaged profile's
// 2147483647 would reserve gigabytes per line or send that many blanks. The
// profile window offers 1 to 999; 0 keeps the printer's own width.
int ExigeColunasPerfil(int colunas) {
  // Both ends are allowed: 0 and 999 pass, -1 and 1000 throw.
  if (colunas < 0 || colunas > kMaximoColunasPerfil)
    throw Exception("Número de colunas inválido na configuração da impressora: " + std::to_string(colunas) +
                    " (de 0 a " + std::to_string(kMaximoColunasPerfil) + ")");
  return colunas;
}

int LarguraModuloQRCode(const TPerfilImpressora& p) {
  // A negative width is treated like 0; a freshly made configuration object supplies the
  // component's own value.
  return p.LarguraModulo > 0 ? p.LarguraModulo : TVURuConfigQRCode().LarguraModulo();
}

void AplicaPerfilImpressora(const TPerfilImpressora& p, TVURuPosPrinter& imp) {
  // The three checks stand before the first setter, so a refused profile leaves imp as it was. The
  // casts to the model and code page enums below rely on these ranges.
  if (p.Modelo < ppTexto || p.Modelo > ppExterno)
    throw Exception("Modelo de impressora inválido: " + std::to_string(p.Modelo));
  if (p.PaginaDeCodigo < pcNone || p.PaginaDeCodigo > pc1252)
    throw Exception("Página de código inválida: " + std::to_string(p.PaginaDeCodigo));
  ExigeColunasPerfil(p.Colunas);
  imp.SetModelo(static_cast<TVURuPosPrinterModelo>(p.Modelo));
  imp.SetPorta(p.Porta.toStdString());
  imp.ArqLOG = p.ArqLog.toStdString();
  imp.LinhasBuffer = p.LinhasBuffer;
  imp.LinhasEntreCupons = p.LinhasPular;
  // Byte-sized settings are clamped instead of refused, so an odd line spacing or logo code does
  // not stop the printing.
  imp.EspacoEntreLinhas = static_cast<std::uint8_t>(Limita(p.EspacoEntreLinhas, 0, 255));
  imp.ColunasFonteNormal = p.Colunas;
  imp.ControlePorta = p.ControlePorta;
  imp.SetTraduzirTags(p.TraduzirTags);
  imp.SetIgnorarTags(p.IgnorarTags);
  imp.PaginaDeCodigo = static_cast<TVURuPosPaginaCodigo>(p.PaginaDeCodigo);
  imp.ConfigBarras.MostrarCodigo = p.HRI;
  imp.ConfigBarras.LarguraLinha = p.Largura;
  imp.ConfigBarras.Altura = p.Altura;
  imp.ConfigQRCode.SetTipo(p.Tipo);
  imp.ConfigQRCode.SetLarguraModulo(LarguraModuloQRCode(p));
  imp.ConfigQRCode.SetErrorLevel(p.ErrorLevel);
  imp.ConfigLogo.KeyCode1 = static_cast<std::uint8_t>(Limita(p.KC1, 0, 255));
  imp.ConfigLogo.KeyCode2 = static_cast<std::uint8_t>(Limita(p.KC2, 0, 255));
  imp.ConfigLogo.FatorX = static_cast<std::uint8_t>(Limita(p.FatorX, 0, 255));
  imp.ConfigLogo.FatorY = static_cast<std::uint8_t>(Limita(p.FatorY, 0, 255));
}
