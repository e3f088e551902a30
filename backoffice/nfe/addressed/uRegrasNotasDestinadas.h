#pragma once
// The rules of the addressed-NF-e list without its widgets: the filter (every
// value bound), the rows with their calculated texts, which rows a click may
// tick under each manifestation filter, and what "Enviar" sends.

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "uDmNotasDestinadas.h"

// Indexes of the manifestation filter cbtipomanifestacao.
enum TFiltroManifestacao {
  fmTodos, fmSemManifestacao, fmOperacaoConfirmada, fmCienciaOperacao, fmDesconhecida, fmNaoRealizada
};

class TRegrasNotasDestinadas {
 public:
  TRegrasNotasDestinadas(QSqlDatabase conexao, int id_empresa);

  // The list query's design text, kept when the form is created.
  QString FSqlSelect;

  // The filter: a null date is an empty date edit.
  QDate DataIni, DataFin;
  QString Emitente;
  int Manifestacao = fmTodos;  // cbtipomanifestacao
  int DownloadXML = 0;         // cbDownloadXML: 0 "Todos", 1 "Sim", 2 "Não"

  // The text and values of the last filter built.
  QString SQL;
  QVariantMap Params;

  // Builds the query from the filter and reads the rows again (every tick
  // cleared); an error comes as Exception "Error: " + message.
  void AplicarFiltro();
  bool Aberta() const { return aberta_; }
  QList<TNotaDestinada> Linhas;

  // ---- Calculated fields ----
  static QString calcnumero(const TNotaDestinada& n);
  static QString calcserie(const TNotaDestinada& n);
  static QString descsituacao_conf(int situacao_conf);
  static QString descsituacao_nf(int situacao_nf);
  static QString descsituacao_xml(int situacao_nf, int situacao_xml);

  // ---- Ticks ----
  bool PodeMarcar(const TNotaDestinada& n) const;
  // A click on a cell: toggles the row's tick in the tick column (0) when the
  // rules allow it; true when it changed.
  bool Clique(int linha, int coluna);

  // ---- Manifestation controls ----
  static bool ControlesManifestacaoVisiveis(int filtro);
  static QStringList ItensManifestacao(int filtro);
  // The event kind (PEvento) and the status it aims at for an item of opMani
  // under a filter; false when the pair sends nothing.
  static bool EventoDoItem(int filtro, const QString& item, int& PEvento, int& alvo);
  // Ticked rows whose status differs from the target.
  int ContaParaEnviar(int alvo) const;

 private:
  QSqlDatabase db_;
  int empresa_;
  bool aberta_ = false;
};
