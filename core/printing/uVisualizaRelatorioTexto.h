#pragma once
// The preview of a receipt-printer report (cash statements and the like): the
// tag-language text shown as the printer lays it out, without its tags, in a
// fixed-pitch memo, and printed on the profile's printer on request.

#include <QString>

#include <functional>

#include "uFrmModelo.h"

class QPlainTextEdit;
class QPushButton;
class TServicosMenu;

// The printer's line width of a profile: its "COLUNAS" (0 when the key is
// missing) when CONF/IMP_<PERFIL>.xml exists, 48 when it does not.
int ColunasPerfilImpressora(const QString& impressora);

// The text without its tags: each "</linha_simples>" (any case) becomes "-" and
// each "</linha_dupla>" "=" repeated `colunas` times; then every stretch from "<"
// to the next ">" goes, and a "<" without a ">" ends the text.
QString removeTagsVURU(const QString& texto, int colunas);

// The receipts' text preview (DefineVisualizacaoTextoPOS): the preview form of the
// text and profile, owned by `dono`, shown modally.
// (The type is uCupomPOS.h's TVisualizaTextoPOS.)
std::function<void(const QString& texto, const QString& impressora)> VisualizadorTextoPOS(QWidget* dono);

class TfrmVisualizaRelatorioTexto : public TfrmModelo {
  Q_OBJECT

 public:
  TfrmVisualizaRelatorioTexto(QWidget* Sender, const QString& str_impressao, const QString& impressora);

  QPlainTextEdit* Memo1;
  QPushButton* btConfirma;
  QPushButton* btCancelar;

  QString impressora;     // the profile name, upper case
  QString str_impressao;  // the tagged text, as given
  int numero_colunas = 48;

  // The main window's services that print (the main window's own by default;
  // nothing is printed without them).
  TServicosMenu* Servicos = nullptr;

  QString removeTagsVURU(const QString& texto) const { return ::removeTagsVURU(texto, numero_colunas); }
  void btConfirmaClick();
  void btCancelarClick();
};
