#pragma once
// The SAT driver of the MF-e: no library, every command is one method call of
// the state's integrator application through the integrator component's folder
// exchange (component "MF-e", a method name, named parameters). While the driver
// lives it takes over the integrator's session number (the SAT's own, so one
// number runs through both logs) and its log (into the SAT's log).
//
// The integrator is not owned. If it is freed first the SAT component tells this
// driver, which from then on refuses every command instead of calling it.

#include <memory>
#include <string>

#include "VURuIntegrador.h"
#include "VURuSATClass.h"

class TVURuSATMFe_integrador_XML : public TVURuSATClass {
 public:
  explicit TVURuSATMFe_integrador_XML(TComponent* AOwner);
  ~TVURuSATMFe_integrador_XML() override;

  void LoadDLLFunctions() override {}
  void UnbindDLLFunctions() override {}

  std::string AssociarAssinatura(const std::string& CNPJvalue, const std::string& assinaturaCNPJs) override;
  std::string AtivarSAT(int subComando, const std::string& CNPJ, int cUF) override;
  std::string AtualizarSoftwareSAT() override;
  std::string BloquearSAT() override;
  std::string CancelarUltimaVenda(const std::string& chave, const std::string& dadosCancelamento) override;
  std::string ComunicarCertificadoICPBRASIL(const std::string& certificado) override;
  std::string ConfigurarInterfaceDeRede(const std::string& dadosConfiguracao) override;
  std::string ConsultarNumeroSessao(int cNumeroDeSessao) override;
  std::string ConsultarSAT() override;
  std::string ConsultarStatusOperacional() override;
  std::string DesbloquearSAT() override;
  std::string EnviarDadosVenda(const std::string& dadosVenda) override;
  std::string ExtrairLogs() override;
  std::string TesteFimAFim(const std::string& dadosVenda) override;
  std::string TrocarCodigoDeAtivacao(const std::string& codigoDeAtivacaoOuEmergencia, int opcao,
                                     const std::string& novoCodigo) override;

  // The VFP-e exchanges, framed as SAT commands; the caller owns the reply.
  std::unique_ptr<TRespostaPagamento> EnviarPagamento(TEnviarPagamento& Pagamento);
  std::unique_ptr<TRespostaStatusPagamento> EnviarStatusPagamento(TStatusPagamento& StatusPagamento);
  std::unique_ptr<TRespostaVerificarStatusValidador> VerificarStatusValidador(
      TVerificarStatusValidador& AVerificarStatusValidador);
  std::unique_ptr<TRetornoRespostaFiscal> RespostaFiscal(TRespostaFiscal& ARespostaFiscal);

  // Told by the SAT component when its integrator is freed.
  void IntegradorLiberado() { FIntegrador = nullptr; }

 private:
  TVURuIntegrador& Integrador();
  void Preparar(const std::string& Metodo);
  void Parametro(const std::string& Nome, const std::string& Valor);
  std::string Enviar();
  template <class R, class F>
  std::unique_ptr<R> Pagamento(const char* Nome, F&& Chamada);

  TVURuIntegrador* FIntegrador = nullptr;
  TVURuGetNumeroSessao FOldOnGetNumeroSessao;
  TVURuGravarLog FOldOnGravarLog;
};

// The XML on one line, as a CDATA parameter carries it: line breaks removed,
// runs of blanks made one, no blank between tags.
std::string CompactarXMLIntegrador(const std::string& XML);
