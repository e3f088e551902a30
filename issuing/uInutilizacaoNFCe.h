#pragma once
// "Inutilizacao de NFe / NFCe": voids a range of NFC-e (or NF-e) numbers that
// were never used, through GerarNFCe::Inutilizar. The checks of the typed
// fields live in RecusaInutilizacao, apart from the widgets.

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "uFrmModelo.h"

class GerarNFCe;
class QLineEdit;
class QPushButton;

// What the window's fields hold.
struct TCamposInutilizacao {
  QString ano, modelo, serie, numero_inicial, numero_final, justificativa;
};

// The first refusal, checked in the window's order: the message and the field
// that takes the focus.
struct TRecusaInutilizacao {
  enum TCampo { Ano, Modelo, Serie, NumeroInicial, NumeroFinal, Justificativa };
  QString texto;
  TCampo campo;
};
std::optional<TRecusaInutilizacao> RecusaInutilizacao(const TCamposInutilizacao& c);

// A number left without a note: the note sent under it got no answer, the sale
// went off line under another number, and the authority later said it never
// had it (217). Kept in nfce_chave_incerta with this state until it is voided.
inline constexpr char kSituacaoInutilizar[] = "INUTILIZAR";
inline constexpr char kSituacaoInutilizada[] = "INUTILIZADA";

// The one message that tells the operator which number and series to void, and why.
QString TextoNumeroAInutilizar(int numero, const QString& serie);
// The justification the voiding window proposes for such a number.
QString JustificativaNumeroAInutilizar();

struct TNumeroAInutilizar {
  int id_venda = 0;
  int numero = 0;
  QString serie, chave;
  int ano = 0;  // of the note's emission, from its key: the year the number is voided in
};
// The company's numbers still to be voided, oldest first.
std::vector<TNumeroAInutilizar> NumerosAInutilizar(QSqlDatabase conexao, int id_empresa);
// What the console lists of them; empty when there is none.
QString TextoNumerosAInutilizar(const std::vector<TNumeroAInutilizar>& numeros);
// Whether every number of the range is recorded voided (by any station).
bool NumerosJaInutilizados(QSqlDatabase conexao, int id_empresa, int ano, int serie, int inicial, int final_);
// What a station is told of a range voided already.
QString TextoJaInutilizados(int serie, int inicial, int final_);
// The authority's answers for a range it holds voided already: "a voiding of
// this range exists" and "a number of the range is voided".
inline constexpr int kStatusInutilizacaoJaFeita = 563;
inline constexpr int kStatusFaixaJaInutilizada = 256;
// After an NFC-e voiding of the range: the numbers of that series and year in
// it are voided, and leave the list; the signed file of each, never
// authorised, leaves the sales' folder.
void MarcaNumerosInutilizados(QSqlDatabase conexao, int id_empresa, int ano, int serie, int inicial, int final_);

class TfrmInutilizacaoNFCe : public TfrmModelo {
  Q_OBJECT

 public:
  // "NFCE" prepares an NFC-e voiding (model 65, the company's NFC-e series),
  // anything else an NF-e one (55, its NF-e series). An NFC-e voiding proposes
  // the oldest number left without a note, with its year and justification.
  TfrmInutilizacaoNFCe(QWidget* owner, const QString& tipo_nota);

  QString tipo_nota;
  QLineEdit* edAno;
  QLineEdit* edModelo;
  QLineEdit* edSerie;
  QLineEdit* edNroInicial;
  QLineEdit* edNroFinal;
  QLineEdit* edJustificativa;
  QPushButton* btConfirmar;
  QPushButton* btCancelar;

  // Sees each GerarNFCe before it asks the authority (tests: its address).
  std::function<void(GerarNFCe&)> OnCriarGerarNFCe;

  void btConfirmarClick();
  void btCancelarClick();

 private:
  QLineEdit* Campo(TRecusaInutilizacao::TCampo campo) const;
};
