
// Fragment discard: a fragment outside enough of the enabled clip planes is dropped.
// u_numPlanesRequiredForDiscard must be at least 1; 0 discards every fragment.
#define QDL_CHECK_DISCARD_FRAGMENT_IMPL

uniform int u_clipPlaneCount;
uniform int u_clipPlaneEnabled[12];
uniform int u_numPlanesRequiredForDiscard;
varying float v_clipDist[12];

void checkDiscardFragment()
{
    int numPlanesOutside = 0;
    for (int i = 0; i < 12; i++)
    {
        if (i < u_clipPlaneCount && u_clipPlaneEnabled[i] != 0 && v_clipDist[i] < 0.0)
        {
            numPlanesOutside++;
        }
    }

    if (numPlanesOutside >= u_numPlanesRequiredForDiscard)
    {
        discard;
    }
}
