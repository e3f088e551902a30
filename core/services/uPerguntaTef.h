#pragma once
// The questions a card payment client asks at the till (a menu of options, a
// typed field, the card's type), answered by the cashier in one small window of
// ours run through the message service, so tests answer it from a script.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// What a typed answer must be, apart from any widget.
struct TRegrasPerguntaTef {
  int tamanho_minimo = 0;
  int tamanho_maximo = 0;  // 0: no limit
  bool somente_numeros = false;
  // The refusal of an answer, none when it will do.
  std::optional<QString> Recusa(const QString& resposta) const;
};

class TfrmPerguntaTef : public QDialog {
 public:
  // A menu (opcoes not empty) or a typed field; `texto` is shown beside the
  // question (the client's own lines, may be empty).
  TfrmPerguntaTef(const QString& titulo, const QStringList& opcoes, const QString& texto, QWidget* parent = nullptr);

  QLabel* lbTitulo;
  QLabel* lbTexto;
  QListWidget* lstOpcoes;
  QLineEdit* edResposta;
  QPushButton* btConfirma;
  QPushButton* btCancela;

  TRegrasPerguntaTef regras;
  int item = -1;    // the option chosen (0-based) once confirmed
  QString resposta; // the typed answer once confirmed

  void btConfirmaClick();

 private:
  bool menu_;
};

// Runs the menu; the 0-based option, or none when the cashier cancelled.
std::optional<int> PerguntaMenuTef(const QString& titulo, const QStringList& opcoes, const QString& texto = {});
// Runs the typed field (hidden when `oculto`); the answer, or none when cancelled.
std::optional<QString> PerguntaCampoTef(const QString& titulo, const TRegrasPerguntaTef& regras, bool oculto = false,
                                        const QString& inicial = {});
