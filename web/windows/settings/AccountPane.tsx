// Account: the user's name and e-mail, and the signature block Composer puts under a filing.
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useEffect, useState, type FormEvent } from "react";
import {
  accountQuery,
  saveAccountMutation,
} from "../../shared/contract/accountRequests";
import type { AccountDetails } from "../../shared/contract/records";
import { TextInput } from "../../shared/kit/fields";
import { showWebPage } from "../../shared/frame/services";
import { runUndoable } from "../../shared/frame/undo";
import {
  signatureChanges,
  signatureLines,
  type SignatureForm,
} from "./signature";
import { PrefsRow, PrefsSection } from "./widgets";

const FIRM_HINT = "Set by whoever manages the firm.";

export function AccountPane() {
  const account = useQuery(accountQuery());
  if (account.isError)
    return <div className="empty">Couldn’t load your account</div>;
  if (!account.data) return null;
  return <AccountForm account={account.data} />;
}

const fromAccount = (account: AccountDetails): SignatureForm => ({
  barNumber: account.barNumber ?? "",
  phone: account.phone ?? "",
});

function AccountForm({ account }: { account: AccountDetails }) {
  const save = useMutation(saveAccountMutation(useQueryClient()));
  const [form, setForm] = useState<SignatureForm>(() => fromAccount(account));
  // The fields start again from the account whenever it loads anew (after a save or an undo).
  useEffect(() => setForm(fromAccount(account)), [account]);

  const { next, old } = signatureChanges(account, form);
  const changed = Object.keys(next).length > 0;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!changed) return;
    void runUndoable({
      label: "Saved signature details",
      run: () => save.mutateAsync(next),
      undo: () => save.mutateAsync(old),
    });
  };

  return (
    <form className="prefs-form" onSubmit={submit}>
      <PrefsSection title="You">
        <PrefsRow label="Name">{account.name}</PrefsRow>
        <PrefsRow label="Email">{account.email}</PrefsRow>
      </PrefsSection>
      <PrefsSection title="Signature block">
        <PrefsRow label="Bar number">
          <span className="w220">
            <TextInput
              value={form.barNumber}
              placeholder="e.g. 54210"
              label="Bar number"
              onChange={(barNumber) => setForm((f) => ({ ...f, barNumber }))}
            />
          </span>
        </PrefsRow>
        <PrefsRow label="Telephone">
          <span className="w220">
            <TextInput
              value={form.phone}
              label="Telephone"
              onChange={(phone) => setForm((f) => ({ ...f, phone }))}
            />
          </span>
        </PrefsRow>
        {account.firm && (
          <>
            <PrefsRow label="Firm">{account.firm.name}</PrefsRow>
            <PrefsRow label="Firm address" hint={FIRM_HINT}>
              <span className="prefs-lines">{account.firm.address || "—"}</span>
            </PrefsRow>
            <PrefsRow label="Firm telephone" hint={FIRM_HINT}>
              {account.firm.phone || "—"}
            </PrefsRow>
          </>
        )}
        <PrefsRow
          label="Preview"
          hint="What Composer puts under your signature on a filing."
        >
          <SignaturePreview lines={signatureLines(account, form)} />
        </PrefsRow>
      </PrefsSection>
      <div className="prefs-actions">
        <button
          type="button"
          className="btn secondary"
          onClick={() => showWebPage("/admin")}
        >
          Open on the Web
        </button>
        <button type="submit" className="btn" disabled={!changed}>
          Save
        </button>
      </div>
    </form>
  );
}

export function SignaturePreview({ lines }: { lines: string[] }) {
  return (
    <div className="signature selectable" aria-label="Signature preview">
      {lines.map((line, i) => (
        <div key={i}>{line}</div>
      ))}
    </div>
  );
}
