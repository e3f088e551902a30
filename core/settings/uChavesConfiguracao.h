#pragma once
// The keys of the station settings file that the settings window writes from its
// setting controls, as one table: the window builds and binds its controls from
// it, readers elsewhere take their defaults from it, and the tests check both
// against it.
//
// A setting control's key is its name in upper case; the kind of control follows
// from the key's kind and entries:
//   T without entries: text edit;  T with entries: list box storing the text shown;
//   P: list box storing the chosen position (-1 none);  L: check box;
//   R: number edit;  I with entries: radio group (position);  I without: spin edit.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <span>

enum class TTipoChave : char { Texto = 'T', Inteiro = 'I', Posicao = 'P', Real = 'R', Logico = 'L' };

enum class TControleChave { Edit, Lista, ListaPosicional, Check, Numero, Radio, Spin };

// Pages of the settings window, in tab order (the index openers pass).
enum TPaginaConfiguracao : int {
  pgGeral, pgEmpresa, pgSATNFC, pgNFCe, pgEcf, pgMesa, pgDelivery, pgPDV, pgBalcao, pgComanda,
  pgImpressao, pgGaveta, pgBalanca, pgCasaNoturna, pgTEF, pgFinanceiro, tsBackup, kPaginasConfiguracao
};

// Sub-pages of the pages that have a set of their own, in tab order.
enum TSubPaginaNFe : int { spDadosNFCe, spDadosNFe, spCertificado, spGeralNFe, spWebService, spDANFe };
enum TSubPaginaECF : int { spECF, spReducaoZ, spMenuFiscal };

// Where a control sits: its page and, on "NFE / NFCe" and "ECF", its sub-page (-1
// for the page's own switch above the set). Reads as the page where only the page
// matters.
struct TPaginaChave {
  TPaginaConfiguracao Pagina;
  int SubPagina = -1;
  constexpr TPaginaChave(TPaginaConfiguracao pagina, int sub = -1) : Pagina(pagina), SubPagina(sub) {}
  constexpr operator TPaginaConfiguracao() const { return Pagina; }
};

// The captions of a page's sub-pages, in tab order; empty for a page without.
QStringList SubPaginasConfiguracao(TPaginaConfiguracao pagina);

struct TChaveConfiguracao {
  const char* Chave;
  TTipoChave Tipo;
  TPaginaChave Pagina;
  const char* Caption;          // "" when the control has none of its own
  const char* Itens = nullptr;  // entries separated by '|' (lists, radio groups)
  int Minimo = 0;               // spin edits: range (Maximo 0: 0..9999999)
  int Maximo = 0;
  const char* Padrao = nullptr;  // the readers' default when not false, 0 or ""
  bool Oculto = false;           // laid out hidden
  const char* Nome = nullptr;    // control name when the derived one is not it
};

// The 266 keys, page by page in the window's order.
std::span<const TChaveConfiguracao> ChavesConfiguracao();
// The entry of a key (upper case), nullptr when the window writes no such key.
const TChaveConfiguracao* ChaveConfiguracao(const QString& chave);

TControleChave ControleChave(const TChaveConfiguracao& c);
QStringList ItensChave(const TChaveConfiguracao& c);
// The control's object name: Nome, else the key with its prefix in lower case and
// the rest capitalised ("CKUTILIZASAT" -> "ckUtilizasat").
QString NomeControleChave(const TChaveConfiguracao& c);
int MinimoChave(const TChaveConfiguracao& c);
int MaximoChave(const TChaveConfiguracao& c);

// What the window loads for a missing key: "", 0 or false (the positional lists 0).
QVariant PadraoJanela(const TChaveConfiguracao& c);
// What the program's readers take for a missing key (Padrao, else PadraoJanela).
QVariant PadraoLeitor(const TChaveConfiguracao& c);

// Keys other subsystems read that the window never writes, with their readers'
// defaults.
struct TChaveSomenteLeitura {
  const char* Chave;
  TTipoChave Tipo;
  const char* Padrao;
};
std::span<const TChaveSomenteLeitura> ChavesSomenteLeitura();

// Member names of the enumerations whose positions the lists store, in
// declaration order (the first entry's text as the window shows it).
QStringList ModelosImpressoraPOS();  // ppTexto ... ppExterno
QStringList ModelosBalanca();        // balNenhum ... balMarte
