#include "VURuTEFDReq.h"

#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

TVURuTEFDReq::TVURuTEFDReq() { Clear(); }

void TVURuTEFDReq::Clear() {
  fConteudo.Clear();
  fHeader.clear();
  fID = 0;
  fDocumentoVinculado.clear();
  fValorTotal = 0;
  fMoeda = 0;
  fCMC7.clear();
  fTipoPessoa = 'F';
  fDocumentoPessoa.clear();
  fDataCheque = 0;
  fRede.clear();
  fNSU.clear();
  fCodigoAutorizacaoTransacao.clear();
  fDataHoraTransacaoComprovante = 0;
  fFinalizacao.clear();
  fBanco.clear();
  fAgencia.clear();
  fAgenciaDC.clear();
  fConta.clear();
  fContaDC.clear();
  fCheque.clear();
  fChequeDC.clear();
}

void TVURuTEFDReq::GravaInformacao(const std::string& Identificacao, const std::string& Sequencia,
                                   const std::string& Informacao) {
  fConteudo.GravaInformacao(StrToIntDef(Identificacao, 0), StrToIntDef(Sequencia, 0), Informacao);
}

void TVURuTEFDReq::FinalizarRequisicao() { fConteudo.GravaInformacao(999, 999, "0"); }

void TVURuTEFDReq::Texto(int Identificacao, std::string& Campo, const std::string& Value) {
  Campo = Value;
  fConteudo.GravaInformacao(Identificacao, 0, Value);
}

void TVURuTEFDReq::SetHeader(const std::string& Value) { Texto(0, fHeader, Value); }

void TVURuTEFDReq::SetID(int Value) {
  fID = Value;
  fInformacao.SetAsInteger(Value);  // 0 is an empty text: no line
  fConteudo.GravaInformacao(1, 0, fInformacao);
}

void TVURuTEFDReq::SetDocumentoVinculado(const std::string& Value) { Texto(2, fDocumentoVinculado, FiltrarDigitos(Value)); }

void TVURuTEFDReq::SetValorTotal(double Value) {
  fValorTotal = Value;
  fInformacao.SetAsFloat(Value);
  fConteudo.GravaInformacao(3, 0, fInformacao);
}

void TVURuTEFDReq::SetMoeda(int Value) {
  fMoeda = Value;
  fConteudo.GravaInformacao(4, 0, std::to_string(Value));  // "0" is written
}

void TVURuTEFDReq::SetCMC7(const std::string& Value) { Texto(5, fCMC7, Value); }

void TVURuTEFDReq::SetTipoPessoa(char Value) {
  fTipoPessoa = Value;
  fConteudo.GravaInformacao(6, 0, std::string(1, Value));
}

void TVURuTEFDReq::SetDocumentoPessoa(const std::string& Value) { Texto(7, fDocumentoPessoa, Value); }

void TVURuTEFDReq::SetDataCheque(TDateTime Value) {
  fDataCheque = Value;
  fInformacao.SetAsDate(Value);
  fConteudo.GravaInformacao(8, 0, fInformacao);
}

void TVURuTEFDReq::SetRede(const std::string& Value) { Texto(10, fRede, Value); }
void TVURuTEFDReq::SetNSU(const std::string& Value) { Texto(12, fNSU, Trim(Value)); }
void TVURuTEFDReq::SetCodigoAutorizacaoTransacao(const std::string& Value) {
  Texto(13, fCodigoAutorizacaoTransacao, Trim(Value));
}

void TVURuTEFDReq::SetDataHoraTransacaoComprovante(TDateTime Value) {
  fDataHoraTransacaoComprovante = Value;
  fInformacao.SetAsDate(Value);
  fConteudo.GravaInformacao(22, 0, fInformacao);
  fInformacao.SetAsTime(Value);
  fConteudo.GravaInformacao(23, 0, fInformacao);
}

void TVURuTEFDReq::SetFinalizacao(const std::string& Value) { Texto(27, fFinalizacao, Value); }
void TVURuTEFDReq::SetBanco(const std::string& Value) { Texto(33, fBanco, Value); }
void TVURuTEFDReq::SetAgencia(const std::string& Value) { Texto(34, fAgencia, Value); }
void TVURuTEFDReq::SetAgenciaDC(const std::string& Value) { Texto(35, fAgenciaDC, Value); }
void TVURuTEFDReq::SetConta(const std::string& Value) { Texto(36, fConta, Value); }
void TVURuTEFDReq::SetContaDC(const std::string& Value) { Texto(37, fContaDC, Value); }
void TVURuTEFDReq::SetCheque(const std::string& Value) { Texto(38, fCheque, Value); }
void TVURuTEFDReq::SetChequeDC(const std::string& Value) { Texto(39, fChequeDC, Value); }
