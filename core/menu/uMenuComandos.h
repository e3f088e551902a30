#pragma once
// The main window's menu as data: every ribbon command with its tab, group,
// caption, object name and the function that opens its screen, and the register
// lists the menu configures.
//
// A command whose screen is not built yet has no function: its button stands in
// its place, disabled, with its caption. The issue that builds the screen wires
// its command by giving the function in the table, e.g.
//   {"VENDAS", "VENDAS", "  PDV", "btPdv", [](TfrmMenu& m) { AbreTelaModal<TfrmPDV>(m); }},

#include <QList>
#include <QString>
#include <QStringList>
#include <span>
#include <utility>

#include "Mensagens.h"

class QWidget;
class TfrmMenu;

using TAbreTela = void (*)(TfrmMenu& menu);

struct TComandoMenu {
  const char* Aba;
  const char* Grupo;
  const char* Caption;  // as the button shows it, leading blanks included
  const char* Nome;     // objectName of its action
  TAbreTela Abre;       // nullptr: not built yet (or no action): disabled
  const char* Lista = nullptr;  // the drop-down button it is an entry of
  bool Oculto = false;
};

// Screens of the folders built on core (registers, sales, tables, ...) cannot be
// named in core's table: each such folder has a function that wires its commands
// by object name at start-up (app/main.cpp calls them before the main window is
// made). A wired function takes the place of the table's; nullptr unwires.
void DefineAberturaComando(const char* nome, TAbreTela abre);
// The function that opens the command's screen: the wired one, else the table's.
TAbreTela AberturaComando(const TComandoMenu& comando);
// The wired function of any action of the main window by object name (nullptr).
TAbreTela AberturaDefinida(const char* nome);

// The ribbon tabs in order, and every command in order within its tab.
std::span<const char* const> AbasMenu();
std::span<const TComandoMenu> ComandosMenu();
const TComandoMenu* ComandoMenu(const QString& nome);
// The object name of a drop-down button of the ribbon ("OUTROS CADASTROS").
QString NomeListaMenu(const QString& lista);

// The property that marks an action whose screen is not built: nothing may
// enable it (the waiter mode gives back only what it took).
inline constexpr char kPropriedadeSemTela[] = "semTela";

// The arguments of the single-table list base form for one register list.
struct TArgumentosLista {
  QString Classe;
  QString Titulo;
  QString SQL;
  QList<int> Visiveis;
  QList<int> Filtro;
  QStringList Captions;
  int IndicePadrao = 0;
  QString Condicao;  // with the company filled in
};
// The lists the menu configures, for the company `empresa`.
QList<TArgumentosLista> ListasMenu(int empresa);
// One of them by class name (an empty Classe when there is none).
TArgumentosLista ListaMenu(const QString& classe, int empresa);

// The main window as owner of the screens it opens.
QWidget* DonoTelas(TfrmMenu& menu);

// Creates the screen with the main window as owner, runs it modally and frees it.
template <class T, class... A>
void AbreTelaModal(TfrmMenu& menu, A&&... argumentos) {
  T tela(DonoTelas(menu), std::forward<A>(argumentos)...);
  ExecutaModal(tela);
}
