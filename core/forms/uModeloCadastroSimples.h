#pragma once
// The edit form of one record, with "Novo", "Editar", "Excluir", "Salvar" and
// "Cancelar". A descendant declares the statements of qrCadastro (a select of one
// row by its key and ":id_empresa", the insert, update and delete) and its fields,
// binds its edits with LigaCampo, and then calls Abre(), which runs what the
// form's creation does: key and company parameters, open, a new record at once for
// the key 0, the buttons.
//
// A delete the database refuses (the row is used elsewhere) is offered as an
// inactivation: the status column becomes 3. A save or delete that finds the row
// gone or re-keyed by another station says so and reloads the record.

#include <QString>
#include <QVariant>
#include <vector>

#include "uFrmModelo.h"
#include "uQueryCadastro.h"

class QLineEdit;

class TfrmModeloCadastroSimples : public TfrmModelo {
  Q_OBJECT

 public:
  TfrmModeloCadastroSimples(QWidget* Sender, const QString& nome_campo_chave,
                            const QString& nome_campo_status, const QVariant& id_tabela,
                            bool permite_novo, bool permite_editar, bool permite_excluir,
                            const QString& nome_campo_chave2 = {},
                            const QVariant& id_tabela2 = {});

  TQueryCadastro* qrCadastro;
  QPushButton* btNovo;
  QPushButton* btEditar;
  QPushButton* btExcluir;
  QPushButton* btSalvar;
  QPushButton* btCancelar;

  QString campo_chave, campo_chave2, campo_status;
  bool permite_novo, permite_editar, permite_excluir;

  void ValidaBotoes();
  void dsCadastroStateChange();
  void ValidaCamposTJValidate();
  void qrCadastroBeforePost();
  virtual void btNovoClick();
  virtual void btEditarClick();
  virtual void btExcluirClick();
  virtual void btSalvarClick();
  virtual void btCancelarClick();

 protected:
  // After a save or delete that reached no row: says so and shows the record as
  // the database holds it now.
  void Recarrega(const ERegistroAlterado& e);
  // Binds an edit to a column: it shows the column's value and writes back what
  // is typed (an empty text is null); editable only while inserting or editing.
  void LigaCampo(QLineEdit* edit, const QString& campo);
  // The creation steps, once the descendant has declared its statements.
  void Abre();

 private:
  void MostraValores();

  QVariant id_tabela_, id_tabela2_;
  std::vector<std::pair<QLineEdit*, QString>> ligados_;
  bool mostrando_ = false;
};
