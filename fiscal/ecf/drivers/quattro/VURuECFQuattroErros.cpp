// The Quattro printer's error codes and their texts, as the printer's manual
// words them; the driver shows them after "Erro retornado pela Impressora".

#include <algorithm>
#include <iterator>

#include "VURuECFQuattroProtocolo.h"

namespace quattro {
namespace {

struct Erro {
  int Codigo;
  const char* Texto;
};

// In code order (looked up by binary search).
constexpr Erro kErros[] = {
    {2, "O parâmetro de código enviado no comando não pode ser zero."},
    {3, "O parâmetro de valor enviado no comando possui caracteres não numéricos."},
    {4, "O parâmetro de quantidade enviado no comando não pode ser zero."},
    {5, "O primeiro dígito do parâmetro deve ser obrigatoriamente zero."},
    {6, "O valor informado no comando não pode ser zero."},
    {7, "Foi detectado um byte não alfanumérico."},
    {8, "O parâmetro informado só possui espaços ou zeros"},
    {9, "O código de tributação não é válido."},
    {10, "O código de tributação não foi programado."},
    {11, "No há documento para autenticar."},
    {12, "O comando não foi terminado corretamente"},
    {13, "O preço total do item não pode ser zero."},
    {14, "O cabeçalho não foi programado"},
    {15, "O relógio não foi programado."},
    {16, "O número do caixa não foi programado."},
    {17, "O cupom está aberto."},
    {18, "O desconto não pode ser maior ou igual ao total."},
    {19, "A operação comandada não é permitida."},
    {20, "Código do par Contador/Totalizador é inválido."},
    {23, "Código de indicador inválido"},
    {25, "Número de linhas maior que 10."},
    {26, "Parâmetro diferente de “S”ou “N”."},
    {27, "A porcentagem não confere."},
    {28, "O cupom não está aberto."},
    {29, "Não está em intervenção técnica."},
    {31, "Taxa não pode ser zero ou espaços."},
    {32, "O comando deve ser terminado com 4 zeros."},
    {33, "A Tabela está completa."},
    {34, "Primeiro caracter diferente de “T” ou “S”"},
    {35, "Código de tributação inválido."},
    {36, "O valor não é válido."},
    {37, "A legenda não é válida."},
    {38, "O número da redução não é válido."},
    {39, "Registro não encontrado."},
    {40, "Não pode autenticar."},
    {42, "Comando não pode ser realizado neste modo de operação."},
    {43, "É preciso tirar leitura X."},
    {44, "É preciso executar redução Z."},
    {45, "Não é possível executar duas reduções no mesmo dia."},
    {49, "Comando permitido somente antes da primeira venda."},
    {50, "Não é permitido entrar no horário de verão das 23 às 24h."},
    {51, "Não é permitido sair do horário de verão das 24h à 1h."},
    {52, "Venda Bruta diária excederia 12 dígitos após o comando ou o valor total do item tem mais de 11 dígitos."},
    {53, "Número de caracteres ímpar."},
    {54, "Caracteres inválidos."},
    {55, "Modalidade de pagamento não ativa."},
    {56, "Acréscimo maior que o total."},
    {57, "Contador/Totalizador não fiscal desativado ou Tentativa de acumular em totalizadores não fiscais positivos e negativos no mesmo comprovante não fiscal."},
    {58, "Número de modalidades de pagamento maior que 10."},
    {59, "Cupom já foi totalizado. Falta fechar."},
    {60, "Não pode executar cancelamento."},
    {61, "O dia já foi encerrado."},
    {62, "O cupom está sendo totalizado."},
    {63, "A data é inválida."},
    {64, "Cupom com acumulador negativo não pode ser totalizado."},
    {65, "Comando válido apenas em cupom não fiscal."},
    {66, "Comando válido apenas em cupom fiscal."},
    {67, "Só é permitido um lançamento (ESC.07) em um comprovante não-fiscal"},
    {68, "Impressora sem papel."},
    {69, "Ocorreu falta de energia durante execução de comando."},
    {70, "A palavra TOTAL não é permitida."},
    {71, "Acerto de relógio no modo venda só pode ser feita com data igual."},
    {72, "Acerto de relógio em venda só até 5 minutos."},
    {73, "Acerto de relógio em venda só uma vez após a redução."},
    {75, "Já se encontra no horário de verão"},
    {76, "Já saiu do horário de verão"},
    {77, "Comando não-definido"},
    {78, "COO informado não consta na tabela"},
    {79, "Mais de 2 minutos dentro do Comprovante Vinculado"},
    {80, "<esc>.08 não é aceito neste modo"},
    {81, "Mais de 10 minutos dentro do relatório gerencial"},
    {83, "Item a cancelar não existe"},
    {84, "Item já foi cancelado"},
    {85, "Comando com tamanho errado"},
    {86, "Tabela de Vinculados vazia"},
    {87, "Cancelamento de item em cupom com acréscimo / Apenas um acréscimo por cupom / Apenas um desconto no subtotal por cupom / Nenhum item após acréscimo ou desconto no subtotal."},
    {88, "Comando não aceito em cupom vinculado"},
    {89, "Comando não aceito em relatório gerencial"},
    {90, "Não há Segunda via para imprimir"},
    {91, "Tipo de modalidade de pagamento não existe/ Tipo de parâmetro do comando não existe."},
    {92, "Valor do cheque não pode ser nulo ou valor não cabe no extenso."},
    {93, "Layout do cheque é inválido ou mecanismo de impressão do cheque não está disponível."},
    {94, "Não pode sair do horário de verão : existe uma redução com menos de uma hora de diferença."},
    {95, "Segunda via do comprovante não fiscal vinculado já foi impressa."},
    {96, "Erro na gravação de modelo com cheque"},
    {97, "Desconto em ISS desabilitado / Desconto maior que o valor tributado."},
    {98, "Impressora não está respondendo."},
};

}  // namespace

const char* TextoErro(int Codigo) {
  const auto it = std::lower_bound(std::begin(kErros), std::end(kErros), Codigo,
                                   [](const Erro& e, int c) { return e.Codigo < c; });
  return it != std::end(kErros) && it->Codigo == Codigo ? it->Texto : "";
}

}  // namespace quattro
