#pragma once
// The A4 portrait DANFE of one note as a report of the engine: the receipt
// stub, the issuer, DANFE and key boxes on every page, the recipient, places,
// invoice, instalments, payments, taxes and transport on page 1, the items
// over the pages, the additional information in the page-1 footer with its
// continuation on a later page.

#include <QString>

#include "Relatorio.h"

class TNFe;
class TVURuNFeDANFeRL;

class TfrlDANFeRLRetrato {
 public:
  TfrlDANFeRLRetrato(TVURuNFeDANFeRL& ADANFe, TNFe& ANFe) : fpDANFe(ADANFe), fpNFe(ANFe) {}
  virtual ~TfrlDANFeRLRetrato() = default;
  TRelatorio Montar();

  // The status texts by the note's state: the one in the key box (empty when
  // none), the protocol field's title (empty: hidden) and its value.
  struct TSituacao {
    QString Texto, TituloProtocolo, Protocolo, Faixa;  // Faixa: the banner over the items
  };
  TSituacao Situacao() const;

 protected:
  // The landscape form lays out the same note; it reuses these sections and
  // replaces the ones it draws differently.
  virtual void Canhoto(TRelatorio& r, bool rodape);
  // The page-1 stub beside the bands (landscape), mm; 0 when the stub is a band.
  virtual double LarguraPainel() const { return 0; }
  // Around the boxed sections between the header and the items.
  virtual void IniciarSecoes(TRelatorio&) {}
  virtual void FecharSecoes(TRelatorio&) {}
  void Emitente(TRelatorio& r);
  void Destinatario(TRelatorio& r);
  void Local(TRelatorio& r, bool entrega);
  void Fatura(TRelatorio& r);
  virtual void Duplicatas(TRelatorio& r);
  virtual void Pagamentos(TRelatorio& r);
  void Imposto(TRelatorio& r);
  void Transporte(TRelatorio& r);
  void Itens(TRelatorio& r);
  // The ISSQN and additional-data footers of page 1; what does not fit their
  // box, for the continuation after the items.
  virtual QString DadosAdicionais(TRelatorio& r);
  void Continuacao(TRelatorio& r, const QString& resto);
  // A footer's title: above its boxes in portrait.
  virtual void TituloRodape(TRelatorio& r, const QString& titulo);

  // A boxed field: frame, title at its top, value on its bottom line.
  TElementoRelatorio& Celula(TBandaRelatorio& b, double x, double y, double w, double h, const QString& titulo,
                             const QString& valor, TAlinhamento a = TAlinhamento::Esquerda);
  TElementoRelatorio& Texto(TBandaRelatorio& b, double x, double y, double w, double h, const QString& t,
                            const TFonte& f, TAlinhamento a = TAlinhamento::Esquerda);
  virtual TBandaRelatorio& Secao(TRelatorio& r, const QString& titulo, double altura);
  bool courier() const;

  TVURuNFeDANFeRL& fpDANFe;
  TNFe& fpNFe;
  double W = 0;   // body width, mm
  double H = 0;   // one boxed row, mm
  bool Paisagem = false;  // set by the landscape form before Montar
  TFonte FTitulo, FValor, FSecao, FInfo;
};
