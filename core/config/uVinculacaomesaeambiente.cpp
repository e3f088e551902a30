/*
 * Loads the four ambient names and the table range of each, lets the user edit them, and writes
 * both back for the company of the session. The constructor fills the edits from the database;
 * btSalvarClick takes a snapshot through Faixas, has TRegrasAmbiente check it and only then opens
 * the transaction. Arrays are indexed from 0, while the ambient numbers on screen, in the database
 * and in Recusa run from 1.
 */
#include "uVinculacaomesaeambiente.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <climits>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uSessao.h"

std::optional<TRegrasAmbiente::Recusa> TRegrasAmbiente::Valida(const TFaixasAmbiente& f) {
  // Equal ends are a range of one table, so 5 to 5 passes, and so does the 0 to 0 of an ambient
  // not in use.
  for (int i = 0; i < 4; ++i)
    if (f[i].Final < f[i].Inicial)
      return Recusa{QStringLiteral("Faixa de mesa inválida para o ambiente %1!").arg(i + 1), i + 1};
  // Each used range must start above the end of every earlier one. With 1-10, 11-20 and 15-30, the
  // third fails because 20 >= 15. Ranges in falling order fail too: 50-60 followed by 1-10 gives
  // 60 >= 1. An unused 0-0 in between never clashes, as its end lies below any positive start.
  for (int j = 1; j < 4; ++j) {
    if (f[j].Inicial <= 0) continue;
    for (int i = 0; i < j; ++i)
      if (f[i].Final >= f[j].Inicial)
        return Recusa{QStringLiteral("Faixas de mesas inválidas! O número da mesa não deve repetir em outro "
                                     "ambiente, verifique se não houve sobreposição!"),
                      0};
  }
  return std::nullopt;
}

TfrmVinculacaomesaeambiente::TfrmVinculacaomesaeambiente(QWidget* parent) : TfrmModelo(parent) {
  setObjectName(QStringLiteral("frmVinculacaomesaeambiente"));
  setWindowTitle(QStringLiteral("Vinculação mesa e ambiente"));
  auto* grade = new QGridLayout(pnPrincipal);
  grade->addWidget(new QLabel(QStringLiteral("Ambiente"), pnPrincipal), 0, 1);
  grade->addWidget(new QLabel(QStringLiteral("De"), pnPrincipal), 0, 2);
  grade->addWidget(new QLabel(QStringLiteral("a"), pnPrincipal), 0, 3);
  for (int i = 0; i < 4; ++i) {
    const QString n = QString::number(i + 1);
    grade->addWidget(new QLabel(n, pnPrincipal), i + 1, 0);
    edAmbiente[i] = new QLineEdit(pnPrincipal);
    edAmbiente[i]->setObjectName(QStringLiteral("edAmbiente") + n);
    edAmbiente[i]->setMaxLength(50);
    grade->addWidget(edAmbiente[i], i + 1, 1);
    auto numero = [&](const QString& nome) {
      auto* e = new QSpinBox(pnPrincipal);
      e->setObjectName(nome + n);
      // Set before any value: a spin box starts with the range 0 to 99 and would cut a table
      // number such as 120 down to 99.
      e->setRange(INT_MIN, INT_MAX);
      return e;
    };
    edInicial[i] = numero(QStringLiteral("edInicial"));
    edFinal[i] = numero(QStringLiteral("edFinal"));
    grade->addWidget(edInicial[i], i + 1, 2);
    grade->addWidget(edFinal[i], i + 1, 3);
    btNaoUtilizar[i] = nullptr;
    if (i > 0) {
      btNaoUtilizar[i] = new QPushButton(QStringLiteral("Não Utilizar"), pnPrincipal);
      btNaoUtilizar[i]->setObjectName(QStringLiteral("btNaoUtilizar") + n);
      btNaoUtilizar[i]->setAutoDefault(false);
      grade->addWidget(btNaoUtilizar[i], i + 1, 4);
      connect(btNaoUtilizar[i], &QPushButton::clicked, this, Evento([this, i] { btNaoUtilizarClick(i + 1); }));
    }
  }
  btCancelar = AdicionaBotao(QStringLiteral("btCancelar"), QStringLiteral("Cancelar"));
  btSalvar = AdicionaBotao(QStringLiteral("btSalvar"), QStringLiteral("Salvar"));
  connect(btSalvar, &QPushButton::clicked, this, Evento([this] { btSalvarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));

  // A company without a row in ambiente keeps four blank names. The fields are read by position,
  // so the select must list the names first.
  TQuery q;
  if (AbreSQL(q,
              QStringLiteral("select ambiente1, ambiente2, ambiente3, ambiente4, id_empresa from ambiente "
                             "where id_empresa=:id_empresa"),
              {SessaoAtual.iEmp}))
    for (int i = 0; i < 4; ++i) edAmbiente[i]->setText(q.Fields(i).AsString());
  // Only the lowest and highest number of each ambient are read: tables 1, 2 and 8 show as 1 to 8.
  AbreSQL(q,
          QStringLiteral("select  ambiente ,min(mes_003) as numeroinicial,max(mes_003) as numerofinal from mesa "
                         "where sit_001=4 and emp_001=:emp GROUP BY ambiente order by ambiente"),
          {SessaoAtual.iEmp});
  for (; q.Active() && !q.Eof(); q.Next()) {
    const int a = q.FieldByName(QStringLiteral("ambiente")).AsInteger();
    // Tables with an ambient number outside 1 to 4 have no edit here, and the number would index
    // past the arrays.
    if (a < 1 || a > 4) continue;
    edInicial[a - 1]->setValue(q.FieldByName(QStringLiteral("numeroinicial")).AsInteger());
    edFinal[a - 1]->setValue(q.FieldByName(QStringLiteral("numerofinal")).AsInteger());
  }
}

TFaixasAmbiente TfrmVinculacaomesaeambiente::Faixas() const {
  TFaixasAmbiente f;
  for (int i = 0; i < 4; ++i) f[i] = {edInicial[i]->value(), edFinal[i]->value()};
  return f;
}

void TfrmVinculacaomesaeambiente::btNaoUtilizarClick(int ambiente) {
  // Ambient 1 cannot be emptied; the check also keeps the index inside the arrays.
  if (ambiente < 2 || ambiente > 4) return;
  edInicial[ambiente - 1]->setValue(0);
  edFinal[ambiente - 1]->setValue(0);
}

void TfrmVinculacaomesaeambiente::btSalvarClick() {
  const TFaixasAmbiente f = Faixas();
  if (const auto recusa = TRegrasAmbiente::Valida(f)) {
    MostraInformacao(recusa->Mensagem);
    // An overlap concerns two ranges and carries ambient 0, so no edit takes the focus.
    if (recusa->Ambiente > 0) edInicial[recusa->Ambiente - 1]->setFocus();
    // Leaves the handler with nothing written and the window still open.
    Abort();
  }
  TransacaoBanco transacao;
  try {
    for (int i = 0; i < 4; ++i) {
      // Ambient 1 is written whatever its start. Tables outside all the ranges match no update and
      // keep the ambient they had.
      if (i > 0 && f[i].Inicial <= 0) continue;
      ExecutaSQLParametros(QStringLiteral("update mesa set ambiente =%1 where mes_003 >=:mesainicial and "
                                          "mes_003 <=:mesafinal and emp_001=:id_empresa")
                               .arg(i + 1),
                           QVariantList{f[i].Inicial, f[i].Final, SessaoAtual.iEmp});
    }
    // The values must follow the order of the placeholders: the company first, then the four
    // names.
    QVariantList nomes{SessaoAtual.iEmp};
    for (QLineEdit* e : edAmbiente) nomes << e->text();
    ExecutaSQLParametros(
        QStringLiteral("insert into ambiente (id_empresa, ambiente1, ambiente2, ambiente3, ambiente4) "
                       "values (:id_empresa, :ambiente1, :ambiente2, :ambiente3, :ambiente4) "
                       "on conflict (id_empresa) do update set ambiente1=excluded.ambiente1, "
                       "ambiente2=excluded.ambiente2, ambiente3=excluded.ambiente3, ambiente4=excluded.ambiente4"),
        nomes);
  } catch (const EDatabaseError&) {
    // The statement and its values were shown; the guard rolls everything back.
    Abort();
  }
  transacao.Commit();  // a failing commit reaches the event wrapper's box
  accept();
}

void TfrmVinculacaomesaeambiente::btCancelarClick() { reject(); }
