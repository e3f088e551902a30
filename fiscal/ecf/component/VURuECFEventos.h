#pragma once
// The events of the fiscal-printer component: one Antes, Depois and error event
// per operation group. An error handler that sets Tratado makes the operation
// go on as if the printer had accepted the command.

#include <functional>
#include <string>

#include "VURuECFTipos.h"
#include "VURuTypes.h"

using TVURuECFEventoOnError = std::function<void(bool& Tratado)>;
using TVURuECFNotificacao = std::function<void()>;
using TVURuECFOnChangeEstado =
    std::function<void(TVURuECFEstado EstadoAnterior, TVURuECFEstado EstadoAtual)>;

using TVURuECFOnAbreCupom =
    std::function<void(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco)>;
using TVURuECFOnAbreBilhetePassagem = std::function<void(
    const std::string& Origem, const std::string& Destino, const std::string& Linha,
    const std::string& Agencia, TDateTime DataHora, const std::string& Poltrona,
    const std::string& Plataforma, TVURuECFTipoBilhete Tipo, const std::string& UFDestino,
    const std::string& PassageiroRG, const std::string& PassageiroNome, const std::string& PassageiroEnd)>;
using TVURuECFOnVendeItem = std::function<void(
    const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaICMS, double Qtd,
    double ValorUnitario, double ValorDescontoAcrescimo, const std::string& Unidade,
    const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo)>;
using TVURuECFOnSubtotalizaCupom =
    std::function<void(double DescontoAcrescimo, const AnsiString& MensagemRodape)>;
using TVURuECFOnEfetuaPagamento = std::function<void(const std::string& CodFormaPagto, double Valor,
                                                     const AnsiString& Observacao, bool ImprimeVinculado)>;
using TVURuECFOnFechaCupom = std::function<void(const AnsiString& Observacao, int IndiceBMP)>;
using TVURuECFOnCancelaItemVendido = std::function<void(int NumItem)>;
using TVURuECFOnAbreNaoFiscal = TVURuECFOnAbreCupom;
using TVURuECFOnSubtotalizaNaoFiscal = TVURuECFOnSubtotalizaCupom;
using TVURuECFOnEfetuaPagamentoNaoFiscal = TVURuECFOnEfetuaPagamento;
using TVURuECFOnFechaNaoFiscal = TVURuECFOnFechaCupom;
using TVURuECFOnCancelaItemNaoFiscal = std::function<void(int NumItem)>;
using TVURuECFOnMovimentoCaixa = std::function<void(double Valor, const AnsiString& Obs,
                                                    const std::string& DescricaoCNF,
                                                    const std::string& DescricaoFPG)>;
using TVURuECFOnSangria = TVURuECFOnMovimentoCaixa;
using TVURuECFOnSuprimento = TVURuECFOnMovimentoCaixa;
using TVURuECFOnRelatorioGerencial = std::function<void(int Indice)>;
using TVURuECFOnErrorAbreRelatorioGerencial = std::function<void(bool& Tratado, int Indice)>;
using TVURuECFOnBobinaAdicionaLinhas = std::function<void(const std::string& Linhas, const std::string& Operacao)>;

// The three events of one operation group.
template <class Antes, class Erro = TVURuECFEventoOnError>
struct TVURuECFEventosGrupo {
  Antes OnAntes;
  Antes OnDepois;
  Erro OnError;
};

// Runs a driver call inside the group's error guard: a failure goes to the
// error event, and only propagates when the handler leaves Tratado false.
template <class Erro, class F, class... A>
void ExecutaComTratamento(const Erro& OnError, F&& Chamada, A&&... ArgsErro) {
  try {
    Chamada();
  } catch (...) {
    bool tratado = false;
    if (OnError) OnError(tratado, ArgsErro...);
    if (!tratado) throw;
  }
}
