#pragma once
// The edit form of the registers: the common edit window with controls of every
// kind bound to the columns of its data set. A text edit writes its text (empty is
// null), a number edit the value it reads in the station's format, a check box its
// state, a combo the value of the chosen item. Bound controls show the row as it
// is read and are editable only while inserting or editing; the key edit
// ("Código") is always read-only.
//
// A descendant sets the defaults of a new row in qrCadastroNewRecord, which runs
// for the first record of a form opened with the key 0 and for every "Novo".

#include <QList>
#include <QVariant>
#include <functional>
#include <vector>

#include "uModeloCadastroSimples.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

class TfrmCadastroRegistro : public TfrmModeloCadastroSimples {
  Q_OBJECT

 public:
  TfrmCadastroRegistro(QWidget* Sender, const QString& nome_campo_chave,
                       const QString& nome_campo_status, const QVariant& id_tabela);

  void btNovoClick() override;
  // Whether the data set is inserting or editing.
  bool Editando() const;
  // A bound control that stays read-only whatever the state (a caller decides
  // the value elsewhere).
  void FixaSomenteLeitura(QWidget* controle);

 protected:
  // Defaults of a new row (the data set is inserting).
  virtual void qrCadastroNewRecord() {}
  // Checks of the register before the common required-field check; refuse with a
  // message and Abort().
  virtual void ValidaRegistro() {}
  // Checks that come after the required-field check.
  virtual void ValidaRegistroFinal() {}
  // After the row was read, saved or moved to.
  virtual void qrCadastroAfterScroll() {}

  // Opens the record: the common creation steps, then the new-row defaults.
  void AbreRegistro();

  // A labelled row of the form's layout; returns its label.
  QLabel* Linha(const QString& caption, QWidget* campo);
  QLineEdit* CampoTexto(const QString& nome, const QString& campo, int tamanho);
  QLineEdit* CampoNumero(const QString& nome, const QString& campo, int casas,
                         bool aceitaNegativo);
  QLineEdit* CampoChave(const QString& nome, const QString& campo);
  QCheckBox* CampoLogico(const QString& nome, const QString& caption, const QString& campo);
  // Items as (caption, value) pairs.
  QComboBox* CampoLista(const QString& nome, const QString& campo,
                        const QList<std::pair<QString, QVariant>>& itens);

  // The value of a column, and a write while inserting or editing.
  QVariant Valor(const QString& campo);
  void DefineValor(const QString& campo, const QVariant& valor);

  // After the city id column changed while editing: fills the city's name and
  // state columns, or refuses an unknown city ("Cidade não encontrada(o)!"),
  // clears the id and aborts.
  void PreencheCidade(const QString& campoId, const QString& campoNome, const QString& campoUF);

  // Enter moves to the next control.
  void keyPressEvent(QKeyEvent* e) override;

  QFormLayout* formulario;

 private:
  struct Ligacao {
    QWidget* controle;
    QString campo;
    std::function<void(const QVariant&)> mostra;
    bool sempreSomenteLeitura = false;
  };
  void Liga(QWidget* controle, const QString& campo, std::function<void(const QVariant&)> mostra,
            bool somenteLeitura = false);
  void Escreve(const QString& campo, const QVariant& valor);
  void MostraLigados();
  void HabilitaLigados();

  std::vector<Ligacao> ligacoes_;
  bool mostrando_ = false;
  bool escrevendo_ = false;
};
