-- What the printer's ecf_cancelados of a cancellation's claim is, as for the
-- closing's claim: 1 its cancelled-coupon counter, 2 the day's cancelled total
-- in cents (a printer without the counter); null (with ecf_cancelados null)
-- when the printer gave neither or the reading failed, so the claim is settled
-- only on the printer's own confirmation, never from a counter read as 0.
alter table ecf_cancelamento_reserva add column ecf_cancelados_tipo smallint;
alter table ecf_cancelamento_reserva alter column ecf_cancelados drop not null;
alter table ecf_cancelamento_reserva alter column ecf_cancelados type bigint;
update ecf_cancelamento_reserva set ecf_cancelados_tipo = 1;
