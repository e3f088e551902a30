#pragma once
// The request a back end hands to a payment manager: each property set is kept
// and written at once as its "III-SSS = value" line of Conteudo, so the request
// file is always what the properties say. Only building; the exchange itself is
// the back end's.

#include <string>

#include "VURuBase.h"
#include "VURuTEFComum.h"

class TVURuTEFDReq {
 public:
  TVURuTEFDReq();
  TVURuTEFDReq(const TVURuTEFDReq&) = delete;
  TVURuTEFDReq& operator=(const TVURuTEFDReq&) = delete;

  // Empties Conteudo and resets the properties; writes no line.
  void Clear();
  // Any other field (back ends and the host's OnAntesFinalizarRequisicao).
  void GravaInformacao(const std::string& Identificacao, const std::string& Sequencia,
                       const std::string& Informacao);
  // The trailer 999-999 = "0" that closes a request file.
  void FinalizarRequisicao();

  TVURuTEFArquivo& Conteudo() { return fConteudo; }
  const TVURuTEFArquivo& Conteudo() const { return fConteudo; }

  const std::string& Header() const { return fHeader; }
  void SetHeader(const std::string& Value);
  int ID() const { return fID; }
  void SetID(int Value);
  const std::string& DocumentoVinculado() const { return fDocumentoVinculado; }
  void SetDocumentoVinculado(const std::string& Value);  // digits only
  double ValorTotal() const { return fValorTotal; }
  void SetValorTotal(double Value);
  int Moeda() const { return fMoeda; }
  void SetMoeda(int Value);
  const std::string& CMC7() const { return fCMC7; }
  void SetCMC7(const std::string& Value);
  char TipoPessoa() const { return fTipoPessoa; }
  void SetTipoPessoa(char Value);
  const std::string& DocumentoPessoa() const { return fDocumentoPessoa; }
  void SetDocumentoPessoa(const std::string& Value);
  TDateTime DataCheque() const { return fDataCheque; }
  void SetDataCheque(TDateTime Value);
  const std::string& Rede() const { return fRede; }
  void SetRede(const std::string& Value);
  const std::string& NSU() const { return fNSU; }
  void SetNSU(const std::string& Value);  // trimmed
  const std::string& CodigoAutorizacaoTransacao() const { return fCodigoAutorizacaoTransacao; }
  void SetCodigoAutorizacaoTransacao(const std::string& Value);  // trimmed
  TDateTime DataHoraTransacaoComprovante() const { return fDataHoraTransacaoComprovante; }
  void SetDataHoraTransacaoComprovante(TDateTime Value);  // date on 022, time on 023
  const std::string& Finalizacao() const { return fFinalizacao; }
  void SetFinalizacao(const std::string& Value);
  const std::string& Banco() const { return fBanco; }
  void SetBanco(const std::string& Value);
  const std::string& Agencia() const { return fAgencia; }
  void SetAgencia(const std::string& Value);
  const std::string& AgenciaDC() const { return fAgenciaDC; }
  void SetAgenciaDC(const std::string& Value);
  const std::string& Conta() const { return fConta; }
  void SetConta(const std::string& Value);
  const std::string& ContaDC() const { return fContaDC; }
  void SetContaDC(const std::string& Value);
  const std::string& Cheque() const { return fCheque; }
  void SetCheque(const std::string& Value);
  const std::string& ChequeDC() const { return fChequeDC; }
  void SetChequeDC(const std::string& Value);

 private:
  void Texto(int Identificacao, std::string& Campo, const std::string& Value);

  TVURuTEFArquivo fConteudo;
  TVURuInformacao fInformacao;  // formats the typed values
  std::string fHeader;
  int fID = 0;
  std::string fDocumentoVinculado;
  double fValorTotal = 0;
  int fMoeda = 0;
  std::string fCMC7;
  char fTipoPessoa = 'F';
  std::string fDocumentoPessoa;
  TDateTime fDataCheque = 0;
  std::string fRede, fNSU, fCodigoAutorizacaoTransacao;
  TDateTime fDataHoraTransacaoComprovante = 0;
  std::string fFinalizacao, fBanco, fAgencia, fAgenciaDC, fConta, fContaDC, fCheque, fChequeDC;
};
