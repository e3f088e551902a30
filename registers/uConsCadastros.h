#pragma once
// The list windows of the registers, each opened by its button of the main
// window: the single-table list with its query, columns, searchable columns, the
// company filter and the default search column. "Novo" and "Abrir" open the
// register's edit window modally (the key 0 for a new row), free it and refresh
// the list.
//
//   TfrmConsUnidade::Abre(frmMenu);   // the "UNIDADES" button

#include <functional>
#include <memory>

#include "ufrmModeloConsultaTabelaUnica.h"

class TfrmConsCadastro : public TfrmModeloConsultaTabelaUnica {
  Q_OBJECT

 public:
  using Detalhe = std::function<std::unique_ptr<QDialog>(QWidget* parent, int id)>;

  struct Definicao {
    QString caption;
    QString sql;
    QList<int> visiveis;
    QList<int> filtro;
    QStringList captions;
    int padrao_filtro = 0;
    QString filtro_where;
    Detalhe detalhe;
    bool atualiza_apos_novo = true;
  };

  TfrmConsCadastro(QWidget* sender, Definicao d);

  void btNovoClick();
  void btAbrirRegistroClick();

 private:
  void AbreDetalhe(int id);
  Definicao def_;
};

// The company filter of the lists (" emp_001=" + company).
QString FiltroEmpresa(const QString& campo);

#define QUORVI_LISTA_CADASTRO(Classe)                \
  class Classe : public TfrmConsCadastro {           \
   public:                                           \
    explicit Classe(QWidget* sender);                \
    static void Abre(QWidget* parent);               \
  };

QUORVI_LISTA_CADASTRO(TfrmConsBairro)
QUORVI_LISTA_CADASTRO(TfrmConsCidade)
QUORVI_LISTA_CADASTRO(TfrmConsUnidade)
QUORVI_LISTA_CADASTRO(TfrmConsCategoria)
QUORVI_LISTA_CADASTRO(TfrmConsOpcionais)
QUORVI_LISTA_CADASTRO(TfrmConsSetor)
QUORVI_LISTA_CADASTRO(TfrmConsIBPT)
QUORVI_LISTA_CADASTRO(TfrmConsTara)
QUORVI_LISTA_CADASTRO(TfrmConsFormaPgto)
QUORVI_LISTA_CADASTRO(TfrmConsCliente)
QUORVI_LISTA_CADASTRO(TfrmConsFornecedor)

#undef QUORVI_LISTA_CADASTRO
