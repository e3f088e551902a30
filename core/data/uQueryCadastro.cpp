/*
 * Keeps one row in memory as a list of columns, each with its current value and the value last
 * read or saved. Open fills the list from the select, Append or Edit lets SetValue change it, and
 * Post or Cancel returns to browsing. Executa binds the form's statements from that list. Where an
 * operation raises both signals, StateChange comes before DataChange.
 */
#include "uQueryCadastro.h"

#include "Funcao_DB.h"
#include "VURuTypes.h"

ERegistroAlterado::ERegistroAlterado()
    : Exception(
          "O registro foi excluído ou alterado em outra estação e não pôde ser gravado. "
          "Os dados foram recarregados.") {}

TQueryCadastro::TQueryCadastro(QObject* parent) : QObject(parent), Conexao(ConexaoPrincipal()) {}

// Declarations are held apart from the columns read, so they outlive Close and are applied again
// by each Open. Declaring a name twice replaces its caption and flag.
void TQueryCadastro::DefineCampo(const QString& nome, const QString& displayLabel, bool required) {
  for (Campo& c : declarados_)
    if (c.Nome.compare(nome, Qt::CaseInsensitive) == 0) {
      c.DisplayLabel = displayLabel;
      c.Required = required;
      return;
    }
  declarados_.push_back({nome, displayLabel, required, {}, {}});
}

// The map's own keys are case-sensitive, so a plain insert of "id" beside "ID" would make two
// entries; the scan keeps one.
void TQueryCadastro::SetParam(const QString& nome, const QVariant& valor) {
  for (auto it = Params.begin(); it != Params.end(); ++it)
    if (it.key().compare(nome, Qt::CaseInsensitive) == 0) {
      it.value() = valor;
      return;
    }
  Params.insert(nome, valor);
}

QVariant TQueryCadastro::Param(const QString& nome) const {
  for (auto it = Params.cbegin(); it != Params.cend(); ++it)
    if (it.key().compare(nome, Qt::CaseInsensitive) == 0) return it.value();
  return {};
}

void TQueryCadastro::Open() {
  TQuery q(Conexao);
  q.SetSQL(SQL);
  AtribuiParametrosPorNome(q, Params);
  q.Open();
  // The select has already run, so an exception from it leaves the previous row and state in
  // place.
  campos_.clear();
  campos_.reserve(size_t(q.FieldCount()));
  temLinha_ = !q.Eof();
  for (int i = 0; i < q.FieldCount(); ++i) {
    Campo c{q.FieldName(i), q.FieldName(i), false, {}, {}};
    for (const Campo& d : declarados_)
      if (d.Nome.compare(c.Nome, Qt::CaseInsensitive) == 0) {
        c.DisplayLabel = d.DisplayLabel;
        c.Required = d.Required;
      }
    // An empty result still builds the columns, with null values, so that Append has fields to
    // fill. Of a longer result only the first row is kept.
    if (temLinha_) c.Valor = c.Antigo = q.Fields(i).Value();
    campos_.push_back(std::move(c));
  }
  MudaEstado(Estado::Navegando);
  emit DataChange();
}

void TQueryCadastro::Close() {
  campos_.clear();
  temLinha_ = false;
  MudaEstado(Estado::Inativo);
  emit DataChange();
}

// The pointer is good until the next Open, Refresh or Close, which rebuild or clear the list.
TQueryCadastro::Campo* TQueryCadastro::FindField(const QString& nome) {
  for (Campo& c : campos_)
    if (c.Nome.compare(nome, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

TQueryCadastro::Campo& TQueryCadastro::FieldByName(const QString& nome) {
  if (Campo* c = FindField(nome)) return *c;
  throw Exception("Campo '" + nome.toStdString() + "' não encontrado");
}

void TQueryCadastro::SetValue(const QString& nome, const QVariant& valor) {
  if (estado_ != Estado::Inserindo && estado_ != Estado::Editando)
    throw Exception("O registro não está em edição");
  FieldByName(nome).Valor = valor;
  emit DataChange();
}

void TQueryCadastro::Append() {
  if (!Active()) Open();
  // Only the current values are blanked; the old ones stay so that Cancel can bring back the row
  // shown before.
  for (Campo& c : campos_) c.Valor = QVariant();
  MudaEstado(Estado::Inserindo);
  emit DataChange();
}

void TQueryCadastro::Edit() {
  if (estado_ == Estado::Editando || estado_ == Estado::Inserindo) return;
  if (IsEmpty()) throw Exception("Não há registro para editar");
  MudaEstado(Estado::Editando);
}

int TQueryCadastro::Executa(const QString& sql, bool leRetorno) {
  TQuery q(Conexao);
  q.SetSQL(sql);
  for (int i = 0; i < q.ParamCount(); ++i) {
    TParam& p = q.Params(i);
    // OLD_ID becomes "ID" and binds the value as read, so a where clause still finds the row after
    // its key was edited. If there is no column ID, the whole name is looked up as a column and
    // then as a parameter.
    if (p.Name.startsWith(QStringLiteral("OLD_"), Qt::CaseInsensitive)) {
      if (Campo* c = FindField(p.Name.mid(4))) {
        p.Value = c->Antigo;
        continue;
      }
    }
    if (Campo* c = FindField(p.Name))
      p.Value = c->Valor;
    else
      p.Value = Param(p.Name);
  }
  if (!leRetorno) return q.ExecSQL();
  q.Open();
  if (!q.Eof())
    for (int i = 0; i < q.FieldCount(); ++i)
      if (Campo* c = FindField(q.FieldName(i))) c->Valor = q.Fields(i).Value();
  return q.RecordCount();
}

void TQueryCadastro::Post() {
  if (estado_ != Estado::Inserindo && estado_ != Estado::Editando) return;
  if (BeforePost) BeforePost();
  // An insert without RETURNING reports no row; only one that returns nothing
  // while it promised a row counts as missed.
  const bool insere = estado_ == Estado::Inserindo;
  const bool retorna = insere && SQLInsert.contains(QStringLiteral("returning"), Qt::CaseInsensitive);
  if (Executa(insere ? SQLInsert : SQLUpdate, retorna) == 0) throw ERegistroAlterado();
  // The columns returned by an insert are already in the row here, so child rows can take the new
  // key.
  if (AposGravar) AposGravar();
  // The old values move only after AposGravar: if it throws and the caller rolls back, a second
  // Post must still bind :OLD_ values that the database holds.
  for (Campo& c : campos_) c.Antigo = c.Valor;
  temLinha_ = true;
  MudaEstado(Estado::Navegando);
  emit DataChange();
}

void TQueryCadastro::Cancel() {
  if (estado_ != Estado::Inserindo && estado_ != Estado::Editando) return;
  // Cancelling an insert restores the row read before it; with no such row the values go null and
  // IsEmpty is true again.
  for (Campo& c : campos_) c.Valor = temLinha_ ? c.Antigo : QVariant();
  MudaEstado(Estado::Navegando);
  emit DataChange();
}

void TQueryCadastro::Delete() {
  if (IsEmpty()) throw Exception("Não há registro para excluir");
  if (Executa(SQLDelete, false) == 0) throw ERegistroAlterado();
  // The columns stay, so Append works next without another Open.
  for (Campo& c : campos_) c.Valor = c.Antigo = QVariant();
  temLinha_ = false;
  MudaEstado(Estado::Navegando);
  emit DataChange();
}

// Unsaved edits are dropped, and the state returns to browsing.
void TQueryCadastro::Refresh() { Open(); }

// The state is stored before the signal, so a slot that calls State() sees the new one. Entering
// the same state again is silent.
void TQueryCadastro::MudaEstado(Estado e) {
  const bool mudou = e != estado_;
  estado_ = e;
  if (mudou) emit StateChange();
}
